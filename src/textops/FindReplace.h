// Find and replace: the options of the find panel and their "FindSetup" bits, the search and
// replacement histories ("FindStr", "ReplStr"), and the runs (one occurrence or all, down or
// up, in the text or in the selected fragment, lists, adjacent runs, trace) over a TextTarget,
// with their result messages. Called by the find feature of the window (app/ui/features).
#pragma once

#include "textops/TextTarget.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace tessaron::textops {

// The check boxes of the options panel, by index.
enum FindOption : int {
    OptReplace = 0,
    OptFromStart = 1,
    OptAll = 2,
    OptTrace = 3,
    OptLists = 4,
    OptFragment = 5,
    OptMatchCase = 6,
    OptWholeWord = 7,
    OptAdjacent = 8,
    OptHistory = 9,
};
constexpr int kFindOptionCount = 10;
using FindOptions = std::array<bool, kFindOptionCount>;

// "FindSetup": bit 0 = option 9, 1 = 6, 2 = 7, 3 = 2, 4 = 8, 5 = 0, 6 = 3, 7 = 4; options 1
// and 5 are not stored.
int findSetupBit(int option);  // -1 when not stored
int findSetupFromOptions(const FindOptions& options);
// The options a stored mask sets at start; option 0 only in edit mode, option 5 always off.
FindOptions optionsFromFindSetup(int mask, bool editMode);

// The history value: up to kHistoryLimit entries, most recent first, joined by "|". Inside an
// entry "\" is written "\\" and "|" is written "\|", so every entry reads back as typed.
constexpr int kHistoryLimit = 10;
QString encodeHistory(const QStringList& entries);
QStringList decodeHistory(const QString& value);

// The text a box remembers (RememberFindString): a leading blank becomes "#Space#", a trailing
// blank is dropped and "#Space#" appended; an empty replacement becomes "#Empty#".
QString rememberedForm(const QString& text, bool replacementBox);

// Trace colours of the editor.
enum class TraceKind { Found, Replaced, Fragment };

// What a run needs from the window.
class FindHost {
public:
    virtual ~FindHost() = default;
    // The undo group of the run (opened before any change, closed at the end) and the busy
    // cursor.
    virtual void beginRun() {}
    virtual void endRun() {}
    // The status line: progress of an all-occurrences run. Called after every step with the
    // text and the count so far; the host shows it and polls Escape at most about every
    // 100 ms, and answers true when the user interrupted.
    virtual bool progress(const QString& text, qint64 count)
    {
        (void)text;
        (void)count;
        return false;
    }
    virtual void clearProgress() {}
    // Colours a found range, a replacement or the fragment.
    virtual void colourRange(qint64 start, qint64 end, TraceKind kind)
    {
        (void)start;
        (void)end;
        (void)kind;
    }
    // The report after a run: an information box (a Yes/No question box when interrupted),
    // with the same text in the window caption while it shows.
    virtual void report(const QString& text, bool interrupted) = 0;
    // The search box is empty.
    virtual void emptySearch(const QString& text) = 0;
};

// The state of find and replace between runs (one per window).
struct FindState {
    bool searchUp = false;
    bool replaceRun = false;
    bool allRun = false;
    bool fromStart = false;
    FindOptions options{};
    QString searchText;
    QString replaceText;
    qint64 rangeStart = 0;
    qint64 rangeEnd = -1;
    qint64 foundPos = 0;
    qint64 nextPos = 0;
    bool replacePending = false;
    qint64 count = 0;
    qint64 steps = 0;
    bool busy = false;
    bool interrupted = false;
};

class FindEngine {
public:
    // `expand` is ExpandMacros (with the list join mode on while it runs, when asked).
    using Expander = std::function<QString(const QString& text, bool listJoin)>;
    FindEngine(TextTarget& target, FindHost& host, Expander expand);

    FindState& state() { return state_; }
    bool busy() const { return state_.busy; }

    // RunFind with the boxes' texts and the check boxes. Does nothing while a run is busy.
    void run(bool up, bool replace, bool all, const QString& searchBox, const QString& replaceBox,
             const FindOptions& options);

    // Option 5 switched: the fragment is the selection (on) or the whole text (off); on also
    // starts the next search at the fragment's start.
    void setFragment(bool on);
    // The next search starts at the beginning (or the end, upwards).
    void setFromStart() { state_.fromStart = true; }
    // A document was opened: every position of the last run is void.
    void reset();

private:
    bool step();
    qint64 findAll(int element, int elements);
    qint64 replaceAllOnePass(const QString& statusText);
    QString scopeText() const;
    void reportRun(const QString& searchBox, const QString& replaceBox, bool anyFound);

    TextTarget& target_;
    FindHost& host_;
    Expander expand_;
    FindState state_;
    bool lastStepFailed_ = false;
};

}  // namespace tessaron::textops
