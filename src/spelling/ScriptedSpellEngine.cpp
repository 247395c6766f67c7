/*
 * A scripted test engine: check counts its calls and accepts only constructor-given or added
 * words; suggest answers from the public table; storeFails makes addWord report failure.
 */
#include "spelling/ScriptedSpellEngine.h"

namespace tessaron::spelling {

ScriptedSpellEngine::ScriptedSpellEngine(QStringList known, bool dictionary)
    : known_(known.begin(), known.end()), dictionary_(dictionary)
{
}

bool ScriptedSpellEngine::check(QStringView word)
{
    ++checks;
    // With no dictionary every word passes.
    return !dictionary_ || known_.contains(word.toString());
}

QStringList ScriptedSpellEngine::suggest(QStringView word)
{
    return suggestions.value(word.toString());
}

bool ScriptedSpellEngine::addWord(const QString& word)
{
    known_.insert(word);
    added << word;
    return !storeFails;
}

}  // namespace tessaron::spelling
