/*
 * Recodes the selection of a TextTarget between two code pages. Before changing anything, it
 * checks that the selection survives the system ANSI code page. A status text is shown while the
 * replacement runs and is cleared afterwards.
 */
#include "textops/Recoding.h"

#include "codepages/CodePageConverter.h"
#include "encoding/EncodingTable.h"
#include "settings/Messages.h"
#include "textops/TextTransformCommands.h"

namespace tessaron::textops {

QString recodeUnconvertibleMessage(qint32 systemAnsi)
{
    return settings::FormatMessage(settings::GetFixedCaption(u"RecodeUnconvertible"), QString::number(systemAnsi));
}

RecodeOutcome RecodeSelection(TextTarget& target, qint32 fromCodePage, qint32 toCodePage, qint32 systemAnsi,
                              const std::function<void(const QString&)>& status)
{
    if (!RequireSelection(target))
        return RecodeOutcome::Declined;
    const SelectionRange sel = target.selection();
    const QString text = target.textInRange(sel.start, sel.end);
    qsizetype lost = 0;
    // The encoded bytes are discarded; the call only counts characters that have no byte in
    // `systemAnsi`. A single such character makes the selection Unconvertible and leaves it
    // untouched.
    codepages::encode(systemAnsi, text, &lost);
    if (lost != 0)
        return RecodeOutcome::Unconvertible;
    if (status)
        status(settings::GetMessage(u"Msg_1", 6));
    // The target is locked only around the replacement, and it is unlocked again before the status
    // text is cleared.
    target.setLocked(true);
    target.replaceSelection(encoding::RecodeText(text, fromCodePage, toCodePage, systemAnsi), true);
    target.setLocked(false);
    if (status)
        status(QString());
    return RecodeOutcome::Recoded;
}

}  // namespace tessaron::textops
