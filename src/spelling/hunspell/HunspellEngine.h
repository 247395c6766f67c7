// The spelling engine over hunspell: the Russian dictionary for Cyrillic words, the English
// one for Latin words (the dictionary is chosen by the word's script; words of other scripts
// are not checked), and the user's own words in a file of one word a line.
#pragma once

#include "spelling/SpellEngine.h"

#include <QStringList>
#include <memory>

namespace tessaron::spelling {

class HunspellEngine final : public SpellEngine {
public:
    // The folders searched for "ru_RU" and "en_US" (.aff and .dic), in order; the user's
    // words are read from and added to `userWordsPath` (no file: none yet).
    HunspellEngine(const QStringList& dictionaryFolders, const QString& userWordsPath);
    ~HunspellEngine() override;

    // The distribution's dictionary folders.
    static QStringList systemFolders();
    // The user's dictionary in a folder (the program folder).
    static QString userWordsFile(const QString& folder);

    bool hasDictionary() const override;
    bool check(QStringView word) override;
    QStringList suggest(QStringView word) override;
    bool addWord(const QString& word) override;

    // Whether the dictionary for a word's script is loaded.
    bool covers(QStringView word) const;

private:
    struct Dictionary;
    Dictionary* dictionaryFor(QStringView word) const;

    std::unique_ptr<Dictionary> russian_;
    std::unique_ptr<Dictionary> english_;
    QString userWordsPath_;
};

}  // namespace tessaron::spelling
