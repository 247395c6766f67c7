/*
 * Keeps the RTF row in step with the current document and returns, as a step, what the caller must
 * hide, show or reset. `on_` and `hidden_` persist between calls, so the gutter parts hidden when
 * the mode turns on are exactly those shown again when it turns off.
 */
#include "encoding/RtfMode.h"

namespace tessaron::encoding {

RtfModeStep RtfMode::apply(EncodingEngine& engine, const QString& extension, bool scanCode, GutterParts shown,
                           bool modifiedBefore)
{
    RtfModeStep step;
    const bool rtfExtension = extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    const int current = engine.CurrentEncoding();
    // The RTF row applies when an .rtf file has no encoding chosen (-1), or when the RTF row is
    // already current. The encoding in use before it is remembered for later.
    if ((rtfExtension && current == -1) || current == kRtfRow) {
        engine.rememberBeforeRtf();
        engine.setCurrentEncoding(kRtfRow);
        if (!on_) {
            on_ = true;
            hidden_ = shown;
            step.turnedOn = true;
            step.hide = shown;
            step.windowBackground = shown.any();
        }
        return step;
    }
    // Leaving RTF restores the remembered encoding only if no encoding is chosen and no code scan
    // was asked for.
    if (current == -1 && engine.rememberedBeforeRtf() >= 0 && !scanCode)
        engine.setCurrentEncoding(engine.takeRememberedBeforeRtf());
    if (on_) {
        on_ = false;
        step.turnedOff = true;
        step.show = hidden_;
        // Colours and the modified mark are only touched when entering the mode actually hid
        // something.
        if (hidden_.any()) {
            step.resetColours = true;
            // A modified text keeps its mark: its edits must not close without the question.
            step.clearModified = !modifiedBefore;
        }
        hidden_ = {};
    }
    return step;
}

}  // namespace tessaron::encoding
