// The spelling engine seen by the checks: whether a word is spelt right, what to offer instead,
// and the user's own words. The program uses hunspell (spelling/hunspell); the tests a scripted
// engine (ScriptedSpellEngine).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessaron::spelling {

class SpellEngine {
public:
    virtual ~SpellEngine() = default;
    // Whether any dictionary is loaded; without one nothing can be checked.
    virtual bool hasDictionary() const = 0;
    // True when the word is spelt right, or when no dictionary covers its script.
    virtual bool check(QStringView word) = 0;
    // Suggestions, best first; empty when none.
    virtual QStringList suggest(QStringView word) = 0;
    // Adds a word to the user's own dictionary (kept between runs); false when it could not be
    // stored. The word counts as right from now on either way.
    virtual bool addWord(const QString& word) = 0;
};

}  // namespace tessaron::spelling
