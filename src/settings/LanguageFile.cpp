/*
 * Holds the process's one language text in a function-local static, filled by LoadLanguage or
 * setLanguageText and emptied by unloadLanguage. Each of these also resets the loaded message
 * lists, so they are read again. Lookups for values, list sections, menu captions and the language
 * code read that text through the IniText functions. They return empty or nullopt while no file is
 * loaded.
 */
#include "settings/LanguageFile.h"

#include "platform/Platform.h"
#include "settings/IniText.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tessaron::settings {

namespace {

struct Language {
    bool loaded = false;
    QString path;
    QString text;  // line ends normalised to "\n"
};

Language& language()
{
    static Language current;
    return current;
}

// Any '/', '\' or ".." rejects the name, so a value can only name a file lying directly in a data
// folder.
bool namesAPath(const QString& value)
{
    return value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\'))
        || value.contains(QLatin1String(".."));
}

// The file in the data folders: the exact name first, else the one name that matches it
// without regard to case.
QString findLanguageFile(const QString& fileName)
{
    const QString exact = platform::findDataFile(fileName);
    if (!exact.isEmpty())
        return exact;
    platform::Folders* folders = platform::services().folders;
    if (!folders)
        return {};
    // Folders are tried in order. Within one, a case-insensitive match is used only when exactly
    // one entry matches, so an ambiguous folder is skipped and the next one is tried.
    for (const QString& folder : folders->dataFolders()) {
        // Name filters match without regard to case.
        const QStringList matches = QDir(folder).entryList({fileName}, QDir::Files);
        QStringList sameName;
        for (const QString& m : matches) {
            if (m.compare(fileName, Qt::CaseInsensitive) == 0)
                sameName << m;
        }
        if (sameName.size() == 1)
            return QDir(folder).filePath(sameName.front());
    }
    return {};
}

}  // namespace

bool LoadLanguage(const QString& fileLng)
{
    // The old language is dropped first, so every failure below leaves the built-in texts in
    // force.
    unloadLanguage();
    const QString name = fileLng.trimmed();
    if (name.isEmpty() || namesAPath(name))
        return false;
    const QString path = findLanguageFile(name + QStringLiteral(".lng"));
    if (path.isEmpty())
        return false;
    const Result<QString> text = ReadSettingsText(path);
    if (!text.ok())
        return false;
    setLanguageText(text.value, path);
    return true;
}

void setLanguageText(const QString& text, const QString& path)
{
    Language& lang = language();
    lang.loaded = true;
    lang.path = path;
    lang.text = normalizeLineEnds(text);
    resetLoadedMessages();
}

void unloadLanguage()
{
    language() = Language{};
    resetLoadedMessages();
}

bool languageLoaded()
{
    return language().loaded;
}

QString languagePath()
{
    return language().path;
}

QString languageCode()
{
    const Language& lang = language();
    if (!lang.loaded)
        return QStringLiteral("ru");
    const QString base = QFileInfo(lang.path).completeBaseName();
    // Walks every QLocale language and compares its English name with the file's base name,
    // ignoring case. The first match gives the language part of its locale name, for example
    // "German" → "de_DE" → "de".
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::languageToString(language).compare(base, Qt::CaseInsensitive) == 0)
            return QLocale(language).name().section(QLatin1Char('_'), 0, 0);
    }
    return {};
}

std::optional<QString> languageListSection(QStringView key)
{
    const Language& lang = language();
    if (!lang.loaded)
        return std::nullopt;
    const QString body = listSectionBody(lang.text, key);
    // An empty body is treated like an absent section.
    if (body.isEmpty())
        return std::nullopt;
    return body;
}

QString languageValue(QStringView section, QStringView key)
{
    const Language& lang = language();
    if (!lang.loaded)
        return {};
    return iniValue(lang.text, section, key).value_or(QString());
}

QString languageMenuCaption(int section, QStringView key)
{
    QString value = languageValue(QStringLiteral("Menu_%1").arg(section), key);
    // Only the first '|' becomes a tab: "Open|Ctrl+O" becomes "Open\tCtrl+O".
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        value[bar] = QLatin1Char('\t');
    return value;
}

}  // namespace tessaron::settings
