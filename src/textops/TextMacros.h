// Text macros: "#...#" names in texts typed for line tools, find and replace, multi-replace and
// the run commands (line breaks, tabs, the date, character codes, substitution-list aliases, file
// contents, sections, settings keys and table cells). Called by those commands before they use a text.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tessaron::textops {

// The encoding a file macro asks for.
enum class MacroFileCode {
    Default,  // no directive: the system code page (UTF-8 when the file is valid UTF-8)
    Win,      // the system code page, no conversion
    Dos,      // the DOS row of the encoding table
    Mac,      // the MAC row (lines end with CR alone)
    Utf7,
    Utf8,
    Auto,     // UTF-16 after a byte-order mark FF FE, else the WIN row
    Unicode,  // UTF-16
};

// Everything the expansion reads from outside; the default reads the settings, files, the
// encoding in force and the platform's date format.
class MacroSources {
public:
    virtual ~MacroSources() = default;
    // Code page of the current encoding row (0, 1, 4 and 5 are the pseudo code pages of the
    // System, RTF and Unicode rows).
    virtual int documentCodePage() = 0;
    virtual int systemCodePage() = 0;
    virtual QString shortDate() = 0;
    // The substitution list's entries (section "SubStr"), as loaded: no empty lines, trimmed.
    virtual QStringList substitutionEntries() = 0;
    virtual QString programFolder() = 0;
    virtual bool fileExists(const QString& path) = 0;
    // Reads a whole file as text (ReadTextFile) in the encoding its "<CODE:...>" or "<UNICODE>"
    // directive names; a failure carries the message to show.
    virtual Result<QString> readTextFile(const QString& path, MacroFileCode code) = 0;
    // Shows a failure (error box titled "Tessaron").
    virtual void showError(const QString& text) = 0;
};

// The process's sources: the settings store, ReadTextFile and the encoding engine's state.
MacroSources& defaultMacroSources();

// The two process-wide modes: CrLfMode ("#cr#" gives CR LF) and ListJoinMode (table macros join
// everything with ";"). On while a multi-replace entry runs, ListJoinMode also while find and
// replace expand their texts as lists.
struct MacroModes {
    bool crLf = false;
    bool listJoin = false;
};
MacroModes& macroModes();

// Sets the modes for its lifetime and restores the previous ones.
class ScopedMacroModes {
public:
    ScopedMacroModes(bool crLf, bool listJoin);
    ~ScopedMacroModes();
    ScopedMacroModes(const ScopedMacroModes&) = delete;
    ScopedMacroModes& operator=(const ScopedMacroModes&) = delete;

private:
    MacroModes saved_;
};

// ExpandMacros: the text with its macros replaced. Names that fit no macro stay as written.
// An alias that leads back to itself (or nests deeper than kMaxAliasDepth) stays unexpanded and
// is reported once.
constexpr int kMaxAliasDepth = 16;
// The longest text a character-code macro may produce (characters).
constexpr qsizetype kMaxCodeMacroLength = 16 * 1024 * 1024;
QString ExpandMacros(const QString& text);
QString ExpandMacros(const QString& text, MacroSources& sources);

}  // namespace tessaron::textops
