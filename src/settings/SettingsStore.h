// The INI settings store: the main and the active settings file, typed readers with the
// program's value conventions, list sections and whole-file writes. Called by every feature
// that keeps a setting; start-up chooses the files.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tessaron::settings {

// How WriteFileText treats an existing file.
enum class WriteMode {
    Replace = 0,        // 0 and 1 both replace the whole file
    ReplaceToo = 1,
    Append = 2,         // append after the last byte
    AppendOnNewLine = 3 // append, starting on a new line when the file has content
};

class SettingsStore {
public:
    // The main settings file (program folder + "Tessaron.ini") and the file in force (the main
    // file or a profile's). Until setActivePath is called the active file is the main file.
    void setMainPath(const QString& path);
    QString mainPath() const;
    void setActivePath(const QString& path);
    QString activePath() const;

    // Keys that always live in the main file whatever profile is active: Setup/FileLng,
    // Setup/MaxLineAudit, every key of IniFiles, the RecentFiles and Bookmarks list sections.
    static bool isMainFileKey(const QString& section, const QString& key);
    static bool isMainFileSection(const QString& section);

    // The value, or `fallback` when the key is absent or empty. One pair of enclosing double
    // quotes is dropped. Sections and keys match without regard to case.
    QString ReadIniValue(const QString& section, const QString& key, const QString& fallback = {}) const;
    QString ReadIniValueFrom(const QString& path, const QString& section, const QString& key,
                             const QString& fallback = {}) const;
    // Writes (creating section and key as needed) under the file lock, re-reading the file
    // first; the write is atomic. Fails (and says why) when the file exists but cannot be read.
    // Callers check the result (see ReportSettingsWrite).
    [[nodiscard]] Status WriteIniValue(const QString& section, const QString& key, const QString& value);
    [[nodiscard]] Status WriteIniValueTo(const QString& path, const QString& section, const QString& key,
                                         const QString& value);
    // The file a key is read from and written to: the main file or the file in force.
    QString pathOfKey(const QString& section, const QString& key) const;
    // Removes a key (or, with an empty key, a whole section).
    [[nodiscard]] Status DeleteIniKey(const QString& path, const QString& section, const QString& key);

    // Typed readers of section Setup.
    // Flag: on when the value converts to a 16-bit integer other than 0.
    bool ReadIniFlag(const QString& key) const;
    // Small integer: 16-bit; -1 when empty or not a number.
    int ReadIniInt(const QString& key) const;
    // Long integer: blanks trimmed, 32-bit; -1 when empty or not a number.
    qint32 ReadIniLong(const QString& key) const;

    // List sections (bodies of free lines).
    QString ReadListSection(const QString& path, const QString& section) const;
    [[nodiscard]] Status WriteListSection(const QString& path, const QString& section, const QString& body);
    // Re-reads the section under the file lock and writes what `change` makes of its body, so
    // that lines another window wrote meanwhile are seen by the change (the body has LF breaks).
    [[nodiscard]] Status ChangeListSection(const QString& path, const QString& section,
                                           const std::function<QString(const QString& body)>& change);

    // The whole-file cache of start-up: while on, list-section reads share one read of a file.
    void beginStartupCache();
    void endStartupCache();

private:
    QString mainPath_;
    QString activePath_;
    // (cache members are the implementation's)
};

// The process's settings store.
SettingsStore& Settings();

// Convenience wrappers over Settings().
QString ReadIniValue(const QString& section, const QString& key, const QString& fallback = {});
[[nodiscard]] Status WriteIniValue(const QString& section, const QString& key, const QString& value);
bool ReadIniFlag(const QString& key);
int ReadIniInt(const QString& key);
qint32 ReadIniLong(const QString& key);

// A settings file that could not be written: tells the user (the file and the reason) the
// first time in the session that a write to `path` fails, so that a read-only folder gives one
// message rather than none or one a key. Returns written.ok.
bool ReportSettingsWrite(const QString& path, const Status& written);
// Writes a key as WriteIniValue does and reports a failure through ReportSettingsWrite.
bool SaveIniValue(const QString& section, const QString& key, const QString& value);
// Forgets which files were reported (a new session, in tests).
void resetSettingsWriteReports();

// Flag and number conversions of the value conventions, for values read elsewhere.
bool flagFromText(const QString& value);
int smallIntFromText(const QString& value);   // 16-bit, -1 when invalid
qint32 longIntFromText(const QString& value); // 32-bit, -1 when invalid
QString flagText(bool on);                    // "-1" or "0"

// Whether `extension` is one of the ";"-separated items of `list`, ignoring case. Empty items
// match nothing, so no list matches an empty extension.
bool IsInList(const QString& list, const QString& extension);

// The text without its trailing line breaks (CR LF or LF).
QString TrimTrailingLineBreaks(const QString& text);

// Writes `bytes` to `path` as `mode` says. With macLineEnds every CR LF becomes CR. Mode 3's
// added line end follows the target file's own style. Replacing is atomic. On failure shows
// MsgP_1 item 10 with the system's reason unless `quiet`, and returns the failure.
Status WriteFileText(const QString& path, const QByteArray& bytes, WriteMode mode, bool quiet,
                     bool macLineEnds = false);

// Reads a settings or language file: UTF-8 when the bytes are valid UTF-8, else the system
// ANSI code page. A missing file gives an empty text without a message.
Result<QString> ReadSettingsText(const QString& path);

}  // namespace tessaron::settings

namespace tessaron::settings {
// First start: when `mainPath` does not exist, copies the shipped Tessaron.ini there.
Status installDefaultSettings(const QString& mainPath);
}  // namespace tessaron::settings
