// An engine for tests: the words it knows, the suggestions it offers, the words added.
#pragma once

#include "spelling/SpellEngine.h"

#include <QHash>
#include <QSet>

namespace tessaron::spelling {

class ScriptedSpellEngine final : public SpellEngine {
public:
    // With `dictionary` false the engine behaves as one with no dictionary installed.
    explicit ScriptedSpellEngine(QStringList known = {}, bool dictionary = true);

    QHash<QString, QStringList> suggestions;
    QStringList added;
    bool storeFails = false;
    int checks = 0;

    bool hasDictionary() const override { return dictionary_; }
    bool check(QStringView word) override;
    QStringList suggest(QStringView word) override;
    bool addWord(const QString& word) override;

private:
    QSet<QString> known_;
    bool dictionary_;
};

}  // namespace tessaron::spelling
