// The line tools of the menu "Строки (абзацы)": selecting paragraphs, deleting, indenting,
// trimming, adding and removing text at line starts and ends, capitalising and sorting, over a
// TextTarget. Called by the menu and keyboard handlers of the main window.
#pragma once

#include "platform/Result.h"
#include "textops/TextTarget.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace tessaron::textops {

enum class LineOp {
    DecreaseIndent = 0,
    IncreaseIndent = 1,
    IndentOther = 2,
    InsertAtBegin = 3,
    InsertAtEnd = 4,
    RemoveIndent = 5,
    TrimTrailing = 6,
    DeleteLines = 7,
    DeleteEmptyLines = 8,
    Capitalise = 9,
    DeleteAtBegin = 10,
    DeleteAtEnd = 11,
    SortText = 12,
    SortExact = 13,
    SortTextUnique = 14,
    SortExactUnique = 15,
};

// Polled every few thousand lines; returning true stops the work and leaves the text as it was.
// The default polls platform::services().keys->escapePressed(); an Escape pressed before the
// call that made it does not count.
using InterruptCheck = std::function<bool()>;
InterruptCheck escapeInterrupt();

// The pure transformation of a range of whole lines. `text` holds lines separated by CR, LF or
// CR LF; when `endsWithBreak` the text's final break ends the last processed line (the empty
// piece after it is not a line). The result separates lines with CR and has a CR after the
// last line only when `endsWithBreak`. `given` is the text of codes 3, 4, 10 and 11.
// Fails (ok = false, nothing to show) only when `interrupted` stopped the work.
Result<QString> transformLines(LineOp code, QStringView text, bool endsWithBreak, QStringView given = {},
                               const InterruptCheck& interrupted = {});

// The four sorts (codes 12..15) on a text of lines (breaks CR, LF or CR LF; the result uses CR and
// has no break after the last line). Stable: among equal keys the earlier line comes first and is
// the one kept when duplicates are dropped. Lines whose key is empty keep their places.
Result<QString> sortLines(QStringView text, bool exact, bool unique, const InterruptCheck& interrupted = {});

// The range of whole lines an operation works on, from the selection (see RunLineOperation).
struct LineRange {
    qint64 start = 0;
    qint64 end = 0;
    bool endsWithBreak = false;
};
LineRange lineOperationRange(TextTarget& target);

// Whether the indent rule lets Tab (code 1) indent the selection: not for an empty selection,
// not for a part of one line.
bool indentAllowed(TextTarget& target);

enum class LineOpOutcome {
    Done,         // the range was replaced (or the sort found nothing to change)
    Refused,      // code 1 refused by the indent rule: the Tab key acts normally
    Interrupted,  // Escape stopped the work; nothing changed
};

// RunLineOperation: works on the lines the selection touches, replaces them in one change and
// leaves the result selected. `given` is the already expanded text of codes 3, 4, 10 and 11.
// `status` (optional) receives the status text for codes above 2, and an empty text at the end.
LineOpOutcome RunLineOperation(TextTarget& target, LineOp code, const QString& given = {},
                               const InterruptCheck& interrupted = escapeInterrupt(),
                               const std::function<void(const QString&)>& status = {});

// SelectParagraph: selects the previous paragraph (`downwards` false) or the paragraph at the
// selection end (`downwards` true), with the caret at the paragraph start.
void SelectParagraph(TextTarget& target, bool downwards);

// Stored form of a prompt value (StrToBegin, StrToEnd): CR LF → "#Cr#"; in the leading and
// trailing runs of blanks each space → "#32#" and each tab → "#Tab#".
QString toStoredPromptForm(const QString& value);

// The text prompts of menu items 12..15.
enum class LinePrompt { InsertAtBegin, DeleteAtBegin, InsertAtEnd, DeleteAtEnd };

// Where the remembered prompt values live: read once at first use, written when changed.
// The default store reads and writes "Setup"/"StrToBegin" and "Setup"/"StrToEnd".
class PromptValues {
public:
    virtual ~PromptValues() = default;
    virtual QString read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
};
PromptValues& settingsPromptValues();

// Runs one text prompt: input box (prompt = Msg_8 item 3..6 + item 7, title = the menu caption
// with its tab replaced by four blanks, default = the remembered value), stores the answer,
// expands its macros with `expand` and runs the operation. An empty answer or Cancel does nothing.
LineOpOutcome RunLinePrompt(TextTarget& target, LinePrompt prompt, const QString& menuCaption,
                            PromptValues& store, const std::function<QString(const QString&)>& expand,
                            const InterruptCheck& interrupted = escapeInterrupt(),
                            const std::function<void(const QString&)>& status = {});

// The menu of line tools: index in mnu_StrEdit → caption (with "\t" before the key text) and the
// action. Separators have an empty caption.
struct LineMenuItem {
    int index;
    const char16_t* caption;
    int operation;  // LineOp code; -1 separator, -2 select up, -3 select down, 100 + LinePrompt
};
const LineMenuItem* lineMenuItems(int* count);

}  // namespace tessaron::textops
