#include "textops/GarbleRepairCommand.h"

#include "settings/Messages.h"

#include <algorithm>

namespace tessaron::textops {

namespace {

// The repair reads lines between LF; the target's paragraph break is a lone CR.
QString toLines(QString text)
{
    text.replace(kParagraphBreak, QLatin1Char('\n'));
    return text;
}

}  // namespace

QString garbleChainInWords(const encoding::GarbleChain& chain)
{
    return encoding::describeGarbleChain(chain, settings::GetFixedCaption(u"GarbleStep"),
                                         settings::GetFixedCaption(u"GarbleStepJoin"));
}

QString garbleRepairedMessage(const encoding::GarbleChain& chain)
{
    return settings::FormatMessage(settings::GetFixedCaption(u"GarbleRepaired"), garbleChainInWords(chain));
}

QString garbleNothingMessage(encoding::GarbleOutcome outcome)
{
    return settings::GetFixedCaption(outcome == encoding::GarbleOutcome::NotUndoable ? u"GarbleNotUndoable"
                                                                                       : u"GarbleNothing");
}

QString garbleOfferMessage(const encoding::GarbleChain& chain, const QString& keyText)
{
    return settings::FormatMessage(settings::GetFixedCaption(u"GarbleOffer"), garbleChainInWords(chain), keyText);
}

GarbleCommandResult RepairGarbledText(TextTarget& target, const encoding::GarbleRepairer& repairer)
{
    GarbleCommandResult result;
    const SelectionRange sel = target.selection();
    const bool whole = sel.start == sel.end;
    const qint64 start = whole ? 0 : sel.start;
    const qint64 end = whole ? target.textLength() : sel.end;
    const QString text = toLines(target.textInRange(start, end));
    const encoding::GarbleRepairResult repaired = repairer.repair(text);
    result.outcome = repaired.outcome;
    if (repaired.outcome != encoding::GarbleOutcome::Repaired || repaired.text == text) {
        if (result.outcome == encoding::GarbleOutcome::Repaired)
            result.outcome = encoding::GarbleOutcome::Clean;
        result.message = garbleNothingMessage(result.outcome);
        return result;
    }
    result.chain = repaired.chain;
    // The repair keeps every line break, so the caret's paragraph is found again after it.
    const qint64 caretParagraph = whole ? target.paragraphFromPosition(sel.start) : 0;
    target.setLocked(true);
    target.setSelection(start, end);
    target.replaceSelection(repaired.text, !whole);
    if (whole) {
        const qint64 paragraph = std::min(caretParagraph, std::max<qint64>(target.paragraphCount() - 1, 0));
        const qint64 caret = std::min(target.paragraphStart(paragraph), target.textLength());
        target.setSelection(caret, caret);
    }
    target.setLocked(false);
    result.message = garbleRepairedMessage(result.chain);
    return result;
}

std::optional<encoding::GarbleChain> CheckLoadedText(TextTarget& target, const encoding::GarbleRepairer& repairer,
                                                     qint64 sampleChars)
{
    // Read up to the sample's end without asking for the text's length: measuring a large text
    // whole would cost the load what the sample saves (and mark its length as known).
    if (sampleChars <= 0)
        return std::nullopt;
    const QString sample = toLines(target.textInRange(0, sampleChars));
    if (sample.isEmpty())
        return std::nullopt;
    return repairer.looksGarbled(sample, sampleChars);
}

}  // namespace tessaron::textops
