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

// Everything the expansion reads from outside; the default reads the settings, files, the
// encoding in force and the platform's date format.
class MacroSources {
public:
    virtual ~MacroSources() = default;
    // Code page of the current encoding row (0, 1, 4 and 5 are the pseudo code pages of the
    // System, RTF and Unicode rows).
    virtual int documentCodePage() = 0;
    virtual int systemCodePage() = 0;
    // Code pages of the DOS, MAC and WIN rows of the current encoding table.
    virtual int dosCodePage() = 0;
    virtual int macCodePage() = 0;
    virtual int winCodePage() = 0;
    virtual QString shortDate() = 0;
    // The substitution list's entries (section "SubStr"), as loaded: no empty lines, trimmed.
    virtual QStringList substitutionEntries() = 0;
    virtual QString programFolder() = 0;
    virtual bool fileExists(const QString& path) = 0;
    virtual Result<QByteArray> readFile(const QString& path) = 0;
    // Shows a failure (error box titled "Tessaron").
    virtual void showError(const QString& text) = 0;
};

// The process's sources; replaceable for tests and by the window once the encoding table exists.
MacroSources& defaultMacroSources();
// Where the default sources take the current document's code page from (default: system ANSI).
void setDocumentCodePageSource(std::function<int()> source);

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
