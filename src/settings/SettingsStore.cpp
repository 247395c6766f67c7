/*
 * Reads and writes INI-style settings files: the main file, which always holds a fixed set of
 * sections and keys, and the active profile file, which holds the rest; pathOfKey chooses between
 * them. Reads go through textOf, which keeps each file's normalized text by path between
 * beginStartupCache and endStartupCache, so that start-up reads each file once; outside that
 * window every read opens the file again. Every change goes through changeFile, which locks the
 * file, reads the current text, applies a text transform, writes atomically only if the text
 * changed, and refreshes the cache. Settings() is the process-wide store behind the free
 * functions, and ReportSettingsWrite shows a failed write once per file.
 */
#include "settings/SettingsStore.h"

#include "settings/MessageBox.h"
#include "settings/Messages.h"

#include "codepages/CodePageConverter.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/Platform.h"
#include "platform/RealServices.h"
#include "settings/IniText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace tessaron::settings {

namespace {

// The texts read during start-up, by path.
struct StartupCache {
    // Only while active does textOf consult and fill texts; begin and end both empty it.
    bool active = false;
    std::map<QString, QString> texts;
};

StartupCache& startupCache()
{
    static StartupCache cache;
    return cache;
}

using platform::FileLock;

// The file system comes from the platform services when one is installed, else from a single real
// file system created on first use.
platform::FileSystem& files()
{
    static platform::RealFileSystem* fallback = nullptr;
    if (auto* fs = platform::services().files)
        return *fs;
    if (!fallback)
        fallback = new platform::RealFileSystem;
    return *fallback;
}

void showWriteError(const QString& path, const QString& reason)
{
    ShowError(WithSystemReason(FormatMessage(GetMessage(u"MsgP_1", 10), path), reason));
}

// The text of a settings file, for a change: fails when the file exists but cannot be read or
// is not a text file, so that it is never replaced by a text built from nothing.
Result<QString> readForChange(const QString& path)
{
    const platform::FileAttributes attributes = files().attributes(path);
    // A missing file reads as empty text, so the first change creates it.
    if (!attributes.exists)
        return Result<QString>::success(QString());
    if (attributes.isDirectory)
        return Result<QString>::failure(platform::systemErrorText(EISDIR));
    auto bytes = files().readAll(path);
    if (!bytes)
        return Result<QString>::failure(bytes.status.message);
    if (bytes.value.contains('\0'))
        return Result<QString>::failure(GetFixedCaption(u"SettingsNotText"));
    // The bytes are decoded again by ReadSettingsText, so a change sees the same text a read does:
    // BOM stripped, then UTF-8 or the ANSI code page.
    return ReadSettingsText(path);
}

template <typename Change>
Status changeFile(const QString& path, Change change)
{
    if (path.isEmpty())
        return Status::failure(QStringLiteral("No settings file"));
    // The lock lives until the function returns, so the read, the change and the write happen
    // under it together.
    FileLock lock(path);
    auto current = readForChange(path);
    if (!current)
        return current.status;
    const QString before = normalizeLineEnds(current.value);
    const QString after = change(before);
    // Unchanged text skips the write only for an existing file; for a missing file even an empty
    // result is written, so the file comes into being.
    if (after == before && QFileInfo::exists(path))
        return Status::success();
    const Status written = files().writeAtomic(path, after.toUtf8());
    if (!written.ok)
        return written;
    StartupCache& cache = startupCache();
    // Updating the cache keeps later start-up reads in step with what was just written.
    if (cache.active)
        cache.texts[path] = after;
    return Status::success();
}

}  // namespace

// ---- Conversions of the value conventions ------------------------------------------------------

int smallIntFromText(const QString& value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // Example: " 12 " gives 12, while "40000", "abc" and an empty value all give -1, the same as a
    // stored "-1".
    if (!ok || n < -32768 || n > 32767)
        return -1;
    return n;
}

qint32 longIntFromText(const QString& value)
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX)
        return -1;
    return qint32(n);
}

bool flagFromText(const QString& value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // Any nonzero number in the small range is on: "-1" and "1" are on, while "0", "" and "40000"
    // are off.
    return ok && n >= -32768 && n <= 32767 && n != 0;
}

QString flagText(bool on)
{
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

bool IsInList(const QString& list, const QString& extension)
{
    const QStringList items = list.split(QLatin1Char(';'));
    for (const QString& item : items) {
        // An empty item ("Mask=", a list ending in ";") stands for nothing, not for a file
        // without an extension.
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty() && trimmed.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TrimTrailingLineBreaks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0) {
        if (text.at(end - 1) == QLatin1Char('\n')) {
            --end;
            // A CR is removed only together with the LF after it: "a\r\n\n" becomes "a", but "a\r"
            // stays as it is.
            if (end > 0 && text.at(end - 1) == QLatin1Char('\r'))
                --end;
        } else {
            break;
        }
    }
    return text.left(end);
}

// ---- Whole files -------------------------------------------------------------------------------

Result<QString> ReadSettingsText(const QString& path)
{
    if (!files().attributes(path).exists)
        return Result<QString>::success(QString());
    auto bytes = files().readAll(path);
    if (!bytes)
        return Result<QString>::failure(QStringLiteral("'%1': %2").arg(path, bytes.status.message));
    QByteArrayView view(bytes.value);
    // A UTF-8 byte order mark is dropped; text that is not valid UTF-8 is decoded with the
    // system's ANSI code page instead.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    if (codepages::isValidUtf8(view))
        return Result<QString>::success(QString::fromUtf8(view));
    return Result<QString>::success(codepages::decode(codepages::systemAnsiCodePage(), view));
}

Status WriteFileText(const QString& path, const QByteArray& givenBytes, WriteMode mode, bool quiet, bool macLineEnds)
{
    QByteArray bytes = givenBytes;
    // CR LF pairs become single CRs before any writing, and the line end prepended below is then
    // CR too.
    if (macLineEnds)
        bytes.replace("\r\n", "\r");
    Status status;
    if (mode == WriteMode::Replace || mode == WriteMode::ReplaceToo) {
        status = files().writeAtomic(path, bytes);
    } else {
        const platform::FileAttributes attributes = files().attributes(path);
        if (mode == WriteMode::AppendOnNewLine && attributes.exists && attributes.size > 0) {
            QByteArray lineEnd = "\n";
            if (macLineEnds) {
                lineEnd = "\r";
            } else if (auto existing = files().readAll(path)) {
                const qsizetype lf = existing.value.indexOf('\n');
                const qsizetype cr = existing.value.indexOf('\r');
                // The new line end copies the file's first one: "x\r\ny" gives CR LF, and a lone
                // CR gives CR. A file with only LF or no line end at all, or one that cannot be
                // read, gets LF.
                if (cr >= 0 && (lf < 0 || cr < lf))
                    lineEnd = (cr + 1 < existing.value.size() && existing.value.at(cr + 1) == '\n') ? "\r\n" : "\r";
            }
            bytes.prepend(lineEnd);
        }
        status = files().append(path, bytes);
    }
    if (!status.ok && !quiet)
        showWriteError(path, status.message);
    return status;
}

// ---- The store ---------------------------------------------------------------------------------

void SettingsStore::setMainPath(const QString& path)
{
    mainPath_ = path;
}

QString SettingsStore::mainPath() const
{
    return mainPath_;
}

void SettingsStore::setActivePath(const QString& path)
{
    activePath_ = path;
}

QString SettingsStore::activePath() const
{
    // An unset active file means the main one.
    return activePath_.isEmpty() ? mainPath_ : activePath_;
}

bool SettingsStore::isMainFileSection(const QString& section)
{
    return section.compare(QLatin1String("IniFiles"), Qt::CaseInsensitive) == 0
        || section.compare(QLatin1String("RecentFiles"), Qt::CaseInsensitive) == 0
        || section.compare(QLatin1String("Bookmarks"), Qt::CaseInsensitive) == 0;
}

bool SettingsStore::isMainFileKey(const QString& section, const QString& key)
{
    // These three sections and the two Setup keys always live in the main file, whatever profile
    // is in force.
    if (isMainFileSection(section))
        return true;
    return section.compare(QLatin1String("Setup"), Qt::CaseInsensitive) == 0
        && (key.compare(QLatin1String("FileLng"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("MaxLineAudit"), Qt::CaseInsensitive) == 0);
}

namespace {

QString textOf(const QString& path)
{
    StartupCache& cache = startupCache();
    if (cache.active) {
        auto it = cache.texts.find(path);
        if (it != cache.texts.end())
            return it->second;
    }
    auto read = ReadSettingsText(path);
    // A failed read gives empty text. During start-up that empty text is cached, so the file is
    // not tried again until the cache ends.
    const QString text = read ? normalizeLineEnds(read.value) : QString();
    if (cache.active)
        cache.texts[path] = text;
    return text;
}

}  // namespace

QString SettingsStore::ReadIniValueFrom(const QString& path, const QString& section, const QString& key,
                                        const QString& fallback) const
{
    if (path.isEmpty())
        return fallback;
    const auto value = iniValue(textOf(path), section, key);
    // An empty value counts as absent and also yields the fallback.
    if (!value || value->isEmpty())
        return fallback;
    return *value;
}

QString SettingsStore::ReadIniValue(const QString& section, const QString& key, const QString& fallback) const
{
    return ReadIniValueFrom(pathOfKey(section, key), section, key, fallback);
}

Status SettingsStore::WriteIniValueTo(const QString& path, const QString& section, const QString& key,
                                      const QString& value)
{
    // A line break would start a new line in the file, and "=" in a key or "]" in a section would
    // be read back as a different key or section. These are therefore refused before the file is
    // touched.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return Status::failure(QStringLiteral("A setting cannot hold a line break (%1/%2)").arg(section, key));
    if (key.contains(QLatin1Char('=')) || key.trimmed().isEmpty() || section.contains(QLatin1Char(']')))
        return Status::failure(QStringLiteral("Invalid setting name %1/%2").arg(section, key));
    return changeFile(path, [&](const QString& text) { return withIniValue(text, section, key, value); });
}

QString SettingsStore::pathOfKey(const QString& section, const QString& key) const
{
    return isMainFileKey(section, key) ? mainPath() : activePath();
}

Status SettingsStore::WriteIniValue(const QString& section, const QString& key, const QString& value)
{
    return WriteIniValueTo(pathOfKey(section, key), section, key, value);
}

Status SettingsStore::DeleteIniKey(const QString& path, const QString& section, const QString& key)
{
    return changeFile(path, [&](const QString& text) { return withoutIniKey(text, section, key); });
}

bool SettingsStore::ReadIniFlag(const QString& key) const
{
    return flagFromText(ReadIniValue(QStringLiteral("Setup"), key));
}

int SettingsStore::ReadIniInt(const QString& key) const
{
    return smallIntFromText(ReadIniValue(QStringLiteral("Setup"), key));
}

qint32 SettingsStore::ReadIniLong(const QString& key) const
{
    return longIntFromText(ReadIniValue(QStringLiteral("Setup"), key));
}

QString SettingsStore::ReadListSection(const QString& path, const QString& section) const
{
    if (path.isEmpty())
        return {};
    return listSectionBody(textOf(path), section);
}

Status SettingsStore::WriteListSection(const QString& path, const QString& section, const QString& body)
{
    return changeFile(path, [&](const QString& text) { return withListSectionBody(text, section, body); });
}

Status SettingsStore::ChangeListSection(const QString& path, const QString& section,
                                        const std::function<QString(const QString& body)>& change)
{
    return changeFile(path, [&](const QString& text) {
        const QString before = listSectionBody(text, section);
        const QString after = change(before);
        // Returning the text untouched lets changeFile skip the write when the body did not
        // change.
        return after == before ? text : withListSectionBody(text, section, after);
    });
}

void SettingsStore::beginStartupCache()
{
    startupCache().active = true;
    startupCache().texts.clear();
}

void SettingsStore::endStartupCache()
{
    startupCache().active = false;
    startupCache().texts.clear();
}

SettingsStore& Settings()
{
    // One store serves the whole process and is built on first use; every free function below goes
    // through it.
    static SettingsStore store;
    return store;
}

QString ReadIniValue(const QString& section, const QString& key, const QString& fallback)
{
    return Settings().ReadIniValue(section, key, fallback);
}

Status WriteIniValue(const QString& section, const QString& key, const QString& value)
{
    return Settings().WriteIniValue(section, key, value);
}

namespace {

std::set<QString>& reportedSettingsFiles()
{
    static std::set<QString> reported;
    return reported;
}

}  // namespace

bool ReportSettingsWrite(const QString& path, const Status& written)
{
    if (written.ok)
        return true;
    // Files are told apart by absolute path, with "?" for an empty one. A second failure for the
    // same file returns false without another box, until resetSettingsWriteReports clears the set.
    const QString file = path.isEmpty() ? QStringLiteral("?") : QFileInfo(path).absoluteFilePath();
    if (!reportedSettingsFiles().insert(file).second)
        return false;
    ShowError(WithSystemReason(FormatMessage(GetFixedCaption(u"SettingsNotSaved"), file), written.message));
    return false;
}

bool SaveIniValue(const QString& section, const QString& key, const QString& value)
{
    SettingsStore& store = Settings();
    // The path is chosen the same way WriteIniValue chooses it, so the message names the file that
    // failed.
    return ReportSettingsWrite(store.pathOfKey(section, key), store.WriteIniValue(section, key, value));
}

void resetSettingsWriteReports()
{
    reportedSettingsFiles().clear();
}

bool ReadIniFlag(const QString& key)
{
    return Settings().ReadIniFlag(key);
}

int ReadIniInt(const QString& key)
{
    return Settings().ReadIniInt(key);
}

qint32 ReadIniLong(const QString& key)
{
    return Settings().ReadIniLong(key);
}

Status installDefaultSettings(const QString& mainPath)
{
    // An existing main file is never replaced.
    if (files().attributes(mainPath).exists)
        return Status::success();
    const QString programFolder = QFileInfo(mainPath).absolutePath();
    QString shipped;
    if (auto* folders = platform::services().folders) {
        for (const QString& folder : folders->dataFolders()) {
            const QString candidate = folder + QStringLiteral("/Tessaron.ini");
            // The first data folder other than the program folder that holds a Tessaron.ini is
            // copied. When none does, success is returned and no file is made.
            if (QFileInfo(folder).absoluteFilePath() != programFolder && QFileInfo::exists(candidate)) {
                shipped = candidate;
                break;
            }
        }
    }
    if (shipped.isEmpty())
        return Status::success();
    auto bytes = files().readAll(shipped);
    if (!bytes)
        return bytes.status;
    return files().writeAtomic(mainPath, bytes.value);
}

}  // namespace tessaron::settings
