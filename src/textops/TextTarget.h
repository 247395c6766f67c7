// The text-and-selection interface that text commands work through, in editor positions
// (a paragraph break is one position). The editor control implements it; tests use StringTarget.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace tessaron::textops {

// A paragraph break inside the texts exchanged with a TextTarget.
constexpr QChar kParagraphBreak = QLatin1Char('\r');

struct SelectionRange {
    qint64 start = 0;  // start <= end
    qint64 end = 0;
};

// Options of findText (the editor control's FindText).
namespace findflag {
constexpr int Down = 1, WholeWord = 2, MatchCase = 4;
}

// What a search asks of a target's one-pass replacement of every match.
struct ReplaceAllRequest {
    QString find;
    QString replacement;
    bool matchCase = false;
    bool wholeWord = false;
    bool adjacent = false;  // a run of directly adjacent matches is one
    qint64 start = 0;       // the part replaced
    qint64 end = 0;
    // Asked now and then with the fraction done (0..1); true stops the work there.
    std::function<bool(double done)> interrupt;
};
struct ReplaceAllResult {
    qint64 count = 0;
    qint64 lengthDelta = 0;        // change of the text's length in positions
    qint64 lastReplacementEnd = -1;  // position after the last replacement
    bool interrupted = false;
};

class TextTarget {
public:
    virtual ~TextTarget() = default;

    // Length of the whole text in positions.
    virtual qint64 textLength() = 0;
    // GetSelection: start and end, start <= end.
    virtual SelectionRange selection() = 0;
    // SetSelection: `anchor` stays, the caret goes to `caret` (may be before the anchor).
    virtual void setSelection(qint64 anchor, qint64 caret) = 0;
    // The text between two positions, each paragraph break as one CR.
    virtual QString textInRange(qint64 start, qint64 end) = 0;
    // Paragraphs (lines between breaks; wrapping plays no part): count, index of the paragraph
    // that holds a position, first position of a paragraph.
    virtual qint64 paragraphCount() = 0;
    virtual qint64 paragraphFromPosition(qint64 position) = 0;
    virtual qint64 paragraphStart(qint64 paragraph) = 0;
    // InsertSelText: replaces the selection with `text` (CR, LF and CR LF each make one
    // paragraph break) as one editor change, and selects the inserted text when asked
    // (otherwise the caret goes after it).
    virtual void replaceSelection(const QString& text, bool selectInserted) = 0;
    // Suspends (true) and resumes (false) painting while a command works.
    virtual void setLocked(bool locked) { (void)locked; }

    // FindText: the start of a match, or -1. Downwards (findflag::Down) the match starts at
    // `from` or later and ends at `to` or before (-1: the text end); upwards it ends at `from`
    // or before (-1: the text end) and starts at `to` or later. CR, LF and CR LF in `text` each
    // match one paragraph break. The default searches a copy of the text (targets in tests).
    virtual qint64 findText(const QString& text, int flags, qint64 from, qint64 to);
    // Replaces every match of the request as one editor change, without a selection (the caret
    // goes after the last replacement); nullopt when the target cannot, and the caller then
    // replaces match by match.
    virtual std::optional<ReplaceAllResult> replaceAll(const ReplaceAllRequest& request)
    {
        (void)request;
        return std::nullopt;
    }
};

// Helpers over any target.
// The first position of the paragraph that holds `position` (tGet_BeginStr).
qint64 paragraphBegin(TextTarget& target, qint64 position);
// One past the break that ends the paragraph holding `position`, or the text end for the
// last paragraph.
qint64 paragraphEnd(TextTarget& target, qint64 position);

// A TextTarget over a string held in memory, with paragraph breaks stored as CR. Used by tests
// and by commands that work on a copy.
class StringTarget final : public TextTarget {
public:
    explicit StringTarget(QString text = {}, qint64 selStart = 0, qint64 selEnd = 0);

    // Normalises CR LF and LF to the one-position break.
    static QString toPositionForm(QStringView text);

    const QString& text() const { return text_; }
    qint64 anchor() const { return anchor_; }
    qint64 caret() const { return caret_; }
    int replaceCount() const { return replaceCount_; }

    qint64 textLength() override { return text_.size(); }
    SelectionRange selection() override;
    void setSelection(qint64 anchor, qint64 caret) override;
    QString textInRange(qint64 start, qint64 end) override;
    qint64 paragraphCount() override;
    qint64 paragraphFromPosition(qint64 position) override;
    qint64 paragraphStart(qint64 paragraph) override;
    void replaceSelection(const QString& text, bool selectInserted) override;
    qint64 findText(const QString& text, int flags, qint64 from, qint64 to) override;
    std::optional<ReplaceAllResult> replaceAll(const ReplaceAllRequest& request) override;
    // Whether replaceAll works in one pass (the default) or declines, as a target that cannot.
    void setOnePassReplace(bool on) { onePass_ = on; }
    int replaceAllCount() const { return replaceAllCount_; }

private:
    void indexParagraphs();
    qint64 clamp(qint64 position) const;

    QString text_;
    qint64 anchor_ = 0;
    qint64 caret_ = 0;
    int replaceCount_ = 0;
    int replaceAllCount_ = 0;
    bool onePass_ = true;
    std::vector<qint64> starts_;  // paragraph starts, rebuilt lazily
    bool indexed_ = false;
};

}  // namespace tessaron::textops
