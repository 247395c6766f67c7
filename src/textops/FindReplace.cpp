/*
 * Converts the find panel's check boxes to and from the stored "FindSetup" mask, escapes and
 * unescapes the search histories, and runs find and replace over a TextTarget. run() fills
 * FindState with the range, direction and texts, then for each list element calls step() for one
 * occurrence or findAll() for every occurrence. findAll() tries replaceAllOnePass() for an
 * untraced replace-all and otherwise loops step(). FindState lives between runs: foundPos and
 * nextPos mark the last match, fromStart asks the next search to begin at the range's edge, and
 * count adds up across single-step runs until reportRun() turns it into the host's message.
 */
#include "textops/FindReplace.h"

#include "settings/Messages.h"

#include <algorithm>

namespace tessaron::textops {

namespace {

// The index picks one text of the "Msg_10" group: 0 for an empty search box, 1 or 2 for the scope
// word, 3 to 10 for run reports and 11 or 12 for the progress status.
QString msg10(int index)
{
    return settings::GetMessage(u"Msg_10", index);
}

// Length in positions (a CR LF pair is one break).
qint64 positionLength(const QString& text)
{
    // Match ends are computed as start plus this length, so it must count positions the way the
    // target does, not raw string size.
    return StringTarget::toPositionForm(text).size();
}

// Entry i is the FindSetup bit of option i, or -1 when the option is not stored; for example
// OptReplace goes to bit 5 and OptHistory to bit 0.
constexpr int kSetupBits[kFindOptionCount] = {5, -1, 3, 6, 7, -1, 1, 2, 4, 0};

}  // namespace

int findSetupBit(int option)
{
    // An out-of-range option answers -1, the same as an option that is not stored.
    return option >= 0 && option < kFindOptionCount ? kSetupBits[option] : -1;
}

int findSetupFromOptions(const FindOptions& options)
{
    int mask = 0;
    // Only checked options that have a bit contribute; OptReplace with OptMatchCase gives
    // (1<<5)|(1<<1) = 34.
    for (int i = 0; i < kFindOptionCount; ++i)
        if (options[size_t(i)] && kSetupBits[i] >= 0)
            mask |= 1 << kSetupBits[i];
    return mask;
}

FindOptions optionsFromFindSetup(int mask, bool editMode)
{
    FindOptions options{};
    // A negative mask would shift in ones and switch every option on, so it is read as empty
    // instead.
    if (mask < 0)
        mask = 0;
    // Options without a bit (OptFromStart, OptFragment) stay false.
    for (int i = 0; i < kFindOptionCount; ++i)
        if (kSetupBits[i] >= 0)
            options[size_t(i)] = (mask >> kSetupBits[i]) & 1;
    if (!editMode)
        options[OptReplace] = false;
    return options;
}

QString encodeHistory(const QStringList& entries)
{
    QStringList parts;
    for (const QString& entry : entries) {
        // Entries past kHistoryLimit are dropped from the end, keeping the first (most recent)
        // ones.
        if (parts.size() == kHistoryLimit)
            break;
        QString escaped = entry;
        // Backslashes are doubled before bars are escaped, so the backslash added for a bar is not
        // doubled again; "a|b\" becomes "a\|b\\".
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escaped.replace(QLatin1Char('|'), QStringLiteral("\\|"));
        parts << escaped;
    }
    return parts.join(QLatin1Char('|'));
}

QStringList decodeHistory(const QString& value)
{
    QStringList entries;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Only "\\" and "\|" are escape pairs; any other backslash, including a trailing one, is
        // kept as it is.
        if (c == QLatin1Char('\\') && i + 1 < value.size() &&
            (value[i + 1] == QLatin1Char('\\') || value[i + 1] == QLatin1Char('|'))) {
            current += value[++i];
        } else if (c == QLatin1Char('|')) {
            // Empty entries (from "||" or a leading bar) are dropped, so an empty value decodes to
            // an empty list.
            if (!current.isEmpty())
                entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        entries << current;
    while (entries.size() > kHistoryLimit)
        entries.removeLast();
    return entries;
}

QString rememberedForm(const QString& text, bool replacementBox)
{
    // An empty search text is remembered as empty; only the replacement box gets the marker.
    if (text.isEmpty())
        return replacementBox ? QStringLiteral("#Empty#") : QString();
    QString out = text;
    // Only one blank at each end is replaced. A lone " " becomes "#Space#", and the trailing check
    // then finds no blank.
    if (out.startsWith(QLatin1Char(' ')))
        out = QStringLiteral("#Space#") + out.mid(1);
    if (out.endsWith(QLatin1Char(' ')))
        out = out.left(out.size() - 1) + QStringLiteral("#Space#");
    return out;
}

FindEngine::FindEngine(TextTarget& target, FindHost& host, Expander expand)
    : target_(target), host_(host), expand_(std::move(expand))
{
}

void FindEngine::reset()
{
    // Only the fragment option survives a reset; when it is on, the current selection becomes the
    // new fragment.
    const bool fragment = state_.options[OptFragment];
    state_ = FindState{};
    state_.options[OptFragment] = fragment;
    if (fragment)
        setFragment(true);
}

void FindEngine::setFragment(bool on)
{
    if (on) {
        const SelectionRange selection = target_.selection();
        state_.rangeStart = selection.start;
        state_.rangeEnd = selection.end;
        state_.fromStart = true;
    } else {
        // An end of -1 means "not yet measured"; run() fills it with the text length.
        state_.rangeStart = 0;
        state_.rangeEnd = -1;
    }
}

QString FindEngine::scopeText() const
{
    return msg10(state_.options[OptFragment] ? 2 : 1);
}

void FindEngine::run(bool up, bool replace, bool all, const QString& searchBox, const QString& replaceBox,
                     const FindOptions& options)
{
    // While a run is busy, a nested call does nothing.
    if (state_.busy)
        return;
    if (searchBox.isEmpty()) {
        host_.emptySearch(msg10(0));
        return;
    }
    state_.options = options;
    state_.searchUp = up;
    state_.replaceRun = replace;
    state_.allRun = all;
    // The option can only set fromStart; fromStart is cleared by step() and set by reports.
    if (options[OptFromStart])
        state_.fromStart = true;
    const bool fragment = options[OptFragment];
    // Without a fragment, the range is the whole text, measured anew on every run. With a
    // fragment, the saved range is kept and only an unset end is filled in.
    if (!fragment) {
        state_.rangeStart = 0;
        state_.rangeEnd = target_.textLength();
    } else if (state_.rangeEnd < 0) {
        state_.rangeEnd = target_.textLength();
    }

    state_.busy = true;
    host_.beginRun();
    QStringList searches, replacements;
    // In list mode, each box is expanded with list join and split on ';'. Each element is expanded
    // again below.
    if (options[OptLists]) {
        searches = expand_(searchBox, true).split(QLatin1Char(';'));
        if (replace)
            replacements = expand_(replaceBox, true).split(QLatin1Char(';'));
    } else {
        searches << searchBox;
        replacements << replaceBox;
    }
    // Padding gives every search element a replacement; elements without one are replaced by empty
    // text.
    while (replacements.size() < searches.size())
        replacements << QString();
    // A single-occurrence run adds to the previous count, so repeated Find Next keeps counting; an
    // all run counts from zero.
    qint64 total = all ? 0 : state_.count;
    const SelectionRange remembered = target_.selection();
    bool lastFound = false;
    for (qsizetype i = 0; i < searches.size(); ++i) {
        // Each list element starts from the selection the run began with, not from the previous
        // element's match.
        if (i > 0)
            target_.setSelection(remembered.start, remembered.end);
        // In a fragment list run, each element searches from the fragment's start until something
        // has been found.
        if (fragment && options[OptLists] && total == 0)
            state_.fromStart = true;
        state_.steps = 0;
        state_.searchText = expand_(searches[i], options[OptLists]);
        state_.replaceText = expand_(replacements[i], options[OptLists]);
        // An empty element (a list such as "a;;b", or a macro that gives nothing) is skipped.
        if (state_.searchText.isEmpty())
            continue;
        if (all) {
            total += findAll(int(i), int(searches.size()));
            if (state_.interrupted)
                break;
        } else {
            // In single mode, only the last non-empty element decides whether the run counts as a
            // miss.
            lastFound = step();
            if (lastFound)
                ++total;
        }
    }
    // The host closes its run before the count is stored and the report is shown.
    host_.endRun();
    state_.count = total;
    state_.busy = false;
    // An all run always reports; a single run reports only when its last step found nothing.
    reportRun(searchBox, replaceBox, all || lastFound);
}

bool FindEngine::step()
{
    FindState& s = state_;
    const bool fragment = s.options[OptFragment];
    const qint64 searchLength = positionLength(s.searchText);
    // When wrapping, a search starts at the range end going up or the range start going down. The
    // selection moves to that edge only for an upward whole-text search or the first step inside a
    // fragment.
    if (s.fromStart) {
        if (s.searchUp) {
            if (!fragment)
                target_.setSelection(s.rangeEnd, s.rangeEnd);
            s.foundPos = s.nextPos = s.rangeEnd;
        } else {
            if (fragment && s.steps == 0)
                target_.setSelection(s.rangeStart, s.rangeStart);
            s.foundPos = s.nextPos = s.rangeStart;
        }
    } else if (s.steps == 0) {
        const SelectionRange selection = target_.selection();
        s.foundPos = selection.start;
        s.nextPos = selection.end;
        if (fragment) {
            s.foundPos = std::clamp(s.foundPos, s.rangeStart, s.rangeEnd);
            s.nextPos = std::clamp(s.nextPos, s.rangeStart, s.rangeEnd);
        }
    }
    int flags = 0;
    if (s.options[OptWholeWord])
        flags |= findflag::WholeWord;
    if (s.options[OptMatchCase])
        flags |= findflag::MatchCase;
    qint64 start = -1, end = -1;
    if (!s.searchUp) {
        // Downwards, the search normally starts after the last match. In a replace run whose
        // previous step did not replace (replacePending false), it starts at foundPos, so the
        // occurrence already selected is found and replaced.
        const qint64 from = (!s.replaceRun || s.replacePending) ? s.nextPos : s.foundPos;
        start = target_.findText(s.searchText, flags | findflag::Down, from, s.rangeEnd);
        if (start < 0)
            return false;
        end = start + searchLength;
        // Adjacent occurrences merge while the next one starts exactly at the current end;
        // searching "ab" in "ababx" from 0 gives 0..4.
        while (s.options[OptAdjacent]) {
            const qint64 more = target_.findText(s.searchText, flags | findflag::Down, end, s.rangeEnd);
            if (more != end)
                break;
            end = more + searchLength;
        }
    } else {
        // The explicit check against rangeStart keeps an upward hit from leaving the fragment.
        start = target_.findText(s.searchText, flags, s.foundPos, s.rangeStart);
        if (start < 0 || start < s.rangeStart)
            return false;
        end = start + searchLength;
        // Upwards, the match grows backwards while an earlier occurrence ends exactly at its
        // start.
        while (s.options[OptAdjacent]) {
            const qint64 more = target_.findText(s.searchText, flags, start, s.rangeStart);
            if (more < 0 || more + searchLength != start)
                break;
            start = more;
        }
    }
    s.foundPos = start;
    s.nextPos = end;
    const bool trace = s.options[OptTrace];
    // An untraced find-all never moves the selection. Upwards, the anchor goes at the end so the
    // caret sits at the match's start.
    if (!(s.allRun && !trace && !s.replaceRun)) {
        if (s.searchUp)
            target_.setSelection(end, start);
        else
            target_.setSelection(start, end);
    }
    // Found ranges are coloured only in find runs; replace runs colour the replacement below.
    if (trace && !s.replaceRun)
        host_.colourRange(start, end, TraceKind::Found);
    ++s.steps;
    s.fromStart = false;
    s.replacePending = s.replaceRun;
    if (!s.replaceRun)
        return true;

    const qint64 replaceLength = positionLength(s.replaceText);
    // The selection is set start to end before replacing, whatever the direction.
    target_.setSelection(start, end);
    if (trace || !s.allRun) {
        target_.replaceSelection(s.replaceText, true);
        if (trace)
            host_.colourRange(start, start + replaceLength, TraceKind::Replaced);
    } else {
        target_.replaceSelection(s.replaceText, false);
    }
    // The next search continues after the inserted text. The range end shifts by the length
    // change: replacing 3 positions with 5 moves it 2 further.
    s.nextPos = s.foundPos + replaceLength;
    s.rangeEnd += replaceLength - (end - start);
    return true;
}

qint64 FindEngine::replaceAllOnePass(const QString& statusText)
{
    FindState& s = state_;
    const bool fragment = s.options[OptFragment];
    qint64 from = 0, to = 0;
    // A wrap covers the whole range. Upwards, it covers from the range start to the selection
    // start. Downwards, it covers from the selection's end when the last step already replaced,
    // else from its start so the selected occurrence is included.
    if (s.fromStart) {
        from = s.rangeStart;
        to = s.rangeEnd;
    } else {
        const SelectionRange selection = target_.selection();
        qint64 a = selection.start, b = selection.end;
        if (fragment) {
            a = std::clamp(a, s.rangeStart, s.rangeEnd);
            b = std::clamp(b, s.rangeStart, s.rangeEnd);
        }
        if (s.searchUp) {
            from = s.rangeStart;
            to = a;
        } else {
            from = s.replacePending ? b : a;
            to = s.rangeEnd;
        }
    }
    ReplaceAllRequest request;
    request.find = s.searchText;
    request.replacement = s.replaceText;
    request.matchCase = s.options[OptMatchCase];
    request.wholeWord = s.options[OptWholeWord];
    request.adjacent = s.options[OptAdjacent];
    request.start = from;
    request.end = to;
    // The callback ignores the fraction and polls the host with count -1.
    request.interrupt = [&](double) { return host_.progress(statusText, -1); };
    const std::optional<ReplaceAllResult> result = target_.replaceAll(request);
    // nullopt means the target cannot replace in one pass; -1 makes findAll() fall back to the
    // step loop.
    if (!result)
        return -1;
    if (result->interrupted)
        s.interrupted = true;
    // The state is moved past the last replacement only when something was replaced, as a run of
    // steps would leave it.
    if (result->count > 0) {
        s.rangeEnd += result->lengthDelta;
        s.foundPos = s.nextPos = result->lastReplacementEnd;
        s.steps += result->count;
        s.fromStart = false;
        s.replacePending = true;
    }
    return result->count;
}

qint64 FindEngine::findAll(int element, int elements)
{
    FindState& s = state_;
    QString statusText = msg10(s.replaceRun ? 12 : 11);
    // In list mode, the status names the element, for example "3:5" for the third of five.
    if (s.options[OptLists])
        statusText += QStringLiteral("%1:%2").arg(element + 1).arg(elements);
    statusText += QStringLiteral(" ...");
    // The target stays locked for both paths and is unlocked only after them.
    target_.setLocked(true);
    (void)target_.textLength();
    qint64 count = 0;
    // Replacing every occurrence without a trace is one pass over the text where the target can.
    const qint64 onePass = s.replaceRun && !s.options[OptTrace] ? replaceAllOnePass(statusText) : -1;
    if (onePass >= 0) {
        count = onePass;
    } else {
        while (step()) {
            ++count;
            // The host is polled after every occurrence; a true answer ends the run as
            // interrupted.
            if (host_.progress(statusText, count)) {
                s.interrupted = true;
                break;
            }
        }
    }
    target_.setLocked(false);
    host_.clearProgress();
    return count;
}

void FindEngine::reportRun(const QString& searchBox, const QString& replaceBox, bool anyFound)
{
    FindState& s = state_;
    const QString count = QString::number(s.count);
    // After an all run, the message depends on replace or find and on whether anything was found.
    // An interruption appends a note and makes the host ask a question. The flag is cleared and
    // fromStart set for the next run.
    if (s.allRun) {
        QString text;
        if (s.count > 0)
            text = s.replaceRun ? settings::FormatMessage(msg10(10), count, searchBox, replaceBox, scopeText())
                                : settings::FormatMessage(msg10(9), count, searchBox, scopeText());
        else
            text = settings::FormatMessage(msg10(s.replaceRun ? 8 : 7), searchBox, scopeText());
        const bool interrupted = s.interrupted;
        if (interrupted)
            text += QStringLiteral("\n\n") + settings::GetMessage(u"MsgP_0", 1);
        s.interrupted = false;
        host_.report(text, interrupted);
        s.fromStart = true;
        return;
    }
    // A single run that found something reports nothing.
    if (anyFound)
        return;
    QString text;
    // A miss after earlier hits also names their count, for example after three Find Next steps.
    if (s.replaceRun)
        text = s.count > 0 ? settings::FormatMessage(msg10(6), searchBox, scopeText(), replaceBox, count)
                           : settings::FormatMessage(msg10(5), searchBox, scopeText());
    else
        text = s.count > 0 ? settings::FormatMessage(msg10(4), searchBox, scopeText(), count)
                           : settings::FormatMessage(msg10(3), searchBox, scopeText());
    host_.report(text, false);
    // The next search wraps around and counts anew.
    s.fromStart = true;
    s.count = 0;
}

}  // namespace tessaron::textops
