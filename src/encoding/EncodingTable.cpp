/*
 * Reads MultiCode.ini into lookups from a section and key to a string value, and provides the free
 * code-page operations: a usability test with a process-wide cache, descriptions, recoding of byte
 * strings, and the code page that a row's file bytes are in. A lookup built from values uses a
 * case-insensitive hash, while one built from a file keeps the normalized text and parses it on
 * each call. Both give an empty string for a missing key.
 */
#include "encoding/EncodingTable.h"

#include "codepages/CodePageConverter.h"
#include "platform/Platform.h"
#include "settings/IniText.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QHash>

#include <limits>
#include <mutex>

namespace tessaron::encoding {

// ---- MultiCode.ini access ---------------------------------------------------------------------

MultiCodeLookup multiCodeFromValues(const MultiCodeValues& values)
{
    // The hash key is the lowercased section, a newline and the lowercased key, so case is ignored
    // in both. A repeated section and key keeps the last value inserted.
    auto table = std::make_shared<QHash<QString, QString>>();
    for (const auto& [section, key, value] : values)
        table->insert(section.toLower() + QLatin1Char('\n') + key.toLower(), value);
    return [table](const QString& section, const QString& key) {
        return table->value(section.toLower() + QLatin1Char('\n') + key.toLower());
    };
}

Result<MultiCodeLookup> loadMultiCode(const QString& path)
{
    // The size is checked before reading, so an oversized file is refused without loading it.
    constexpr qint64 kMaxSize = 4 * 1024 * 1024;
    if (QFileInfo(path).size() > kMaxSize)
        return Result<MultiCodeLookup>::failure(
            QStringLiteral("'%1' is larger than %2 bytes; a code-page configuration never is").arg(path).arg(kMaxSize));
    auto read = settings::ReadSettingsText(path);
    if (!read)
        return Result<MultiCodeLookup>::failure(read.status.message);
    // Line ends are normalized once and the text is shared by the returned lookup; each call of
    // that lookup parses it again with iniValue.
    auto text = std::make_shared<const QString>(settings::normalizeLineEnds(read.value));
    return Result<MultiCodeLookup>::success([text](const QString& section, const QString& key) {
        return settings::iniValue(*text, section, key).value_or(QString());
    });
}

MultiCodeLookup multiCodeFromFile(const QString& path)
{
    auto loaded = loadMultiCode(path);
    return loaded ? loaded.value : MultiCodeLookup();
}

QString findMultiCodeFile()
{
    return platform::findDataFile(QStringLiteral("MultiCode.ini"));
}

// A value that is not a number, or lies outside qint32, gives -1. For example, " 1251 " gives
// 1251, while "abc" or "3000000000" give -1.
qint64 multiCodeNumber(const QString& value)
{
    bool ok = false;
    const qlonglong number = value.trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return -1;
    return number;
}

// ---- free operations --------------------------------------------------------------------------

bool IsCodePageUsable(qint32 codePage)
{
    // The three special code pages count as usable without asking the converter; any other value
    // of zero or below never does.
    if (codePage == kRtfCodePage || codePage == kUnicodeCodePage || codePage == kUnicodeBomCodePage)
        return true;
    if (codePage <= 0)
        return false;
    // The cache is shared across threads under the mutex and searched linearly. Once 4096 code
    // pages are stored, new ones are queried every time without being kept.
    static std::mutex mutex;
    static std::vector<std::pair<qint32, bool>> cache;
    std::lock_guard lock(mutex);
    for (const auto& [cp, usable] : cache) {
        if (cp == codePage)
            return usable;
    }
    const bool usable = codepages::isCodePageAvailable(codePage);
    if (cache.size() < 4096)
        cache.emplace_back(codePage, usable);
    return usable;
}

QString CodePageDescription(qint32 codePage)
{
    return codepages::codePageDescription(codePage);
}

QString RecodeText(const QString& byteString, qint32 from, qint32 to, qint32 systemAnsi)
{
    // A systemAnsi of zero or below stands for the platform's system ANSI code page.
    if (systemAnsi <= 0)
        systemAnsi = codepages::systemAnsiCodePage();
    auto convertible = [](qint32 cp) {
        return cp != kRtfCodePage && cp != kUnicodeCodePage && cp != kUnicodeBomCodePage && IsCodePageUsable(cp);
    };
    // A code page that cannot convert leaves the text as it was rather than emptying it.
    if (!convertible(from) || !convertible(to))
        return byteString;
    // The string holds bytes as system-ANSI characters. They are turned back into bytes, read as
    // `from`, written as `to`, and shown again as system-ANSI characters.
    const QByteArray bytes = codepages::encode(systemAnsi, byteString);
    const QString text = codepages::decode(from, bytes);
    return codepages::decode(systemAnsi, codepages::encode(to, text));
}

int FileCodePage(const EncodingEntry& row, qint32 systemAnsi)
{
    if (row.Kind == KindUnicode || row.Kind == KindUnicodeBom || row.CodePage == kUnicodeBomCodePage)
        return kUtf16CodePage;
    // Rows of the system and RTF kinds, and rows whose code page is non-positive, the RTF page or
    // the plain Unicode page, have file bytes in the system ANSI code page.
    if (row.Kind == KindSystem || row.Kind == KindRtf || row.CodePage <= 0 || row.CodePage == kRtfCodePage
        || row.CodePage == kUnicodeCodePage)
        return systemAnsi;
    return row.CodePage;
}

bool HoldsEveryCharacter(int codePage)
{
    return codePage == kUtf16CodePage || codePage == 65000 || codePage == 65001;
}

}  // namespace tessaron::encoding
