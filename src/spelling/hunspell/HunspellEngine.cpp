/*
 * Wraps up to two hunspell instances, Russian and English, and picks one for each word by its
 * script. The constructor loads each dictionary from the first folder that holds both files in a
 * supported encoding. It then feeds the user's word file into them, so the dictionaries must be
 * loaded first. check, suggest and addWord all route through dictionaryFor. A word it maps to no
 * dictionary passes check and gets no suggestions, yet addWord still appends it to the word file.
 */
#include "spelling/hunspell/HunspellEngine.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <hunspell/hunspell.hxx>

namespace tessaron::spelling {

namespace {

enum class Script { Other, Cyrillic, Latin };

// A character from the Cyrillic, Cyrillic Supplement or Cyrillic Extended blocks makes the word
// Cyrillic at once, even among Latin letters. Otherwise one Latin letter makes it Latin, and
// anything else is Other.
Script scriptOf(QStringView word)
{
    bool latin = false;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        if ((u >= 0x0400 && u <= 0x052F) || (u >= 0x1C80 && u <= 0x1C8F) || (u >= 0x2DE0 && u <= 0x2DFF)
            || (u >= 0xA640 && u <= 0xA69F))
            return Script::Cyrillic;
        if (c.isLetter() && c.script() == QChar::Script_Latin)
            latin = true;
    }
    return latin ? Script::Latin : Script::Other;
}

}  // namespace

// One loaded dictionary and the byte encoding its hunspell instance takes words in.
struct HunspellEngine::Dictionary {
    std::unique_ptr<Hunspell> speller;
    bool utf8 = true;

    std::string encode(QStringView word) const
    {
        if (utf8)
            return word.toUtf8().toStdString();
        // toLatin1 turns characters outside Latin-1 into '?', so check rejects such words before
        // they get here.
        return word.toLatin1().toStdString();
    }
    QString decode(const std::string& text) const
    {
        return utf8 ? QString::fromStdString(text) : QString::fromLatin1(text.c_str());
    }
};

HunspellEngine::HunspellEngine(const QStringList& dictionaryFolders, const QString& userWordsPath)
    : userWordsPath_(userWordsPath)
{
    const auto load = [&](const QString& name) -> std::unique_ptr<Dictionary> {
        for (const QString& folder : dictionaryFolders) {
            const QString aff = QDir(folder).filePath(name + QStringLiteral(".aff"));
            const QString dic = QDir(folder).filePath(name + QStringLiteral(".dic"));
            // Both files must be in the same folder; otherwise the next folder is tried.
            if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
                continue;
            auto dictionary = std::make_unique<Dictionary>();
            dictionary->speller = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                             QFile::encodeName(dic).constData());
            // The dictionary's declared encoding is upper-cased for comparison. Any encoding other
            // than UTF-8 or Latin-1 drops this instance and moves on to the next folder.
            const QString encoding = QString::fromStdString(dictionary->speller->get_dict_encoding()).toUpper();
            // Dictionaries in a legacy code page are read as such only when it is Latin-1; the
            // distribution's ones are UTF-8.
            if (encoding == QLatin1String("UTF-8"))
                dictionary->utf8 = true;
            else if (encoding == QLatin1String("ISO8859-1") || encoding == QLatin1String("ISO-8859-1"))
                dictionary->utf8 = false;
            else
                continue;
            return dictionary;
        }
        return nullptr;
    };
    // Loaded before the user's words below, which dictionaryFor routes into these dictionaries.
    russian_ = load(QStringLiteral("ru_RU"));
    english_ = load(QStringLiteral("en_US"));

    QFile file(userWordsPath_);
    // A missing or unreadable file only means no user words yet.
    if (!userWordsPath_.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QStringList words = QString::fromUtf8(file.readAll()).split(u'\n');
        for (QString word : words) {
            // Trimming also removes a CR, so CR LF files work. Blank lines and words of no covered
            // script are ignored in memory.
            word = word.trimmed();
            if (Dictionary* d = word.isEmpty() ? nullptr : dictionaryFor(word))
                d->speller->add(d->encode(word));
        }
    }
}

HunspellEngine::~HunspellEngine() = default;

QStringList HunspellEngine::systemFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/local/share/hunspell")};
}

QString HunspellEngine::userWordsFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Tessaron.dic"));
}

bool HunspellEngine::hasDictionary() const
{
    // Either language alone is enough for checking to run.
    return russian_ || english_;
}

HunspellEngine::Dictionary* HunspellEngine::dictionaryFor(QStringView word) const
{
    switch (scriptOf(word)) {
    case Script::Cyrillic:
        return russian_.get();
    case Script::Latin:
        return english_.get();
    case Script::Other:
        break;
    }
    return nullptr;
}

bool HunspellEngine::covers(QStringView word) const
{
    return dictionaryFor(word) != nullptr;
}

bool HunspellEngine::check(QStringView word)
{
    Dictionary* d = dictionaryFor(word);
    // A word of another script, or one whose dictionary is absent, counts as right.
    if (!d)
        return true;
    // A Latin-1 dictionary cannot hold the word: it is not its word.
    if (!d->utf8 && QString(word.toString()) != QString::fromLatin1(word.toLatin1()))
        return false;
    return d->speller->spell(d->encode(word));
}

QStringList HunspellEngine::suggest(QStringView word)
{
    QStringList result;
    Dictionary* d = dictionaryFor(word);
    // An uncovered word gets no suggestions.
    if (!d)
        return result;
    for (const std::string& s : d->speller->suggest(d->encode(word)))
        result << d->decode(s);
    return result;
}

bool HunspellEngine::addWord(const QString& word)
{
    const QString clean = word.trimmed();
    // A word with a line break would span several lines of the file, so it is neither added nor
    // stored, and neither is an empty word.
    if (clean.isEmpty() || clean.contains(u'\n') || clean.contains(u'\r'))
        return false;
    // The word is added in memory first, so it passes for this session even when storing it fails
    // below.
    if (Dictionary* d = dictionaryFor(clean))
        d->speller->add(d->encode(clean));
    // Without a file the word stays in memory only, and false reports it as unstored.
    if (userWordsPath_.isEmpty())
        return false;
    QByteArray line = (clean + u'\n').toUtf8();
    // A last line without its break (the file edited by hand) keeps its word.
    QFile existing(userWordsPath_);
    // Example: a file ending in "alpha" without a break gets "\nbeta\n" appended, so the two words
    // do not run together.
    if (existing.open(QIODevice::ReadOnly) && existing.size() > 0 && existing.seek(existing.size() - 1)
        && existing.read(1) != "\n")
        line.prepend('\n');
    existing.close();
    // The append's outcome, converted to bool, is what the caller sees.
    return bool(platform::appendToFile(userWordsPath_, line));
}

}  // namespace tessaron::spelling
