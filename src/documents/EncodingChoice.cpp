/*
 * ChooseEncoding and AutoDetectEncoding change the engine's encoding. For a saved file they read
 * it again in the new encoding; for a new or modified text they only mark the encoding for the
 * next save. A failed or cancelled reread restores the previous row and code page. Each success
 * writes the resulting row to the "TextCode" value of "Setup".
 */
#include "documents/EncodingChoice.h"

#include "documents/Document.h"
#include "encoding/EncodingEngine.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

namespace tessaron::documents {

namespace {

// Negative rows are not stored, so a row still left at -1 never reaches the setting.
void writeTextCode(int row)
{
    if (row >= 0)
        settings::SaveIniValue(QStringLiteral("Setup"), QStringLiteral("TextCode"), QString::number(row));
}

}  // namespace

EncodingChoiceOutcome ChooseEncoding(Document& document, encoding::EncodingEngine& engine, int row)
{
    // An out-of-range row, the separator, an unavailable entry or an unusable code page returns
    // Ignored, and the engine is left as it was.
    if (row < 0 || size_t(row) >= engine.EncodingTable().size() || row == encoding::kSeparatorRow)
        return EncodingChoiceOutcome::Ignored;
    const encoding::EncodingEntry& entry = engine.EncodingTable()[size_t(row)];
    if (entry.Unavailable || !encoding::IsCodePageUsable(entry.CodePage))
        return EncodingChoiceOutcome::Ignored;

    // Reading the file again would throw away the edits, so only the engine's choice changes and
    // the text stays.
    const bool unsaved = document.state().ChangeState == NewText || document.TextChange();
    if (unsaved) {
        engine.SetTextCode(row);
        writeTextCode(row);
        settings::ShowInformation(settings::FormatMessage(settings::GetMessage(u"Msg_1", 5), engine.EncodingLabel(row, false)),
                                  QStringLiteral("Tessaron"));
        return EncodingChoiceOutcome::SetForSaving;
    }
    // The row and code page are captured before SetTextCode so that a failed reopen can put both
    // back.
    const int previousRow = engine.CurrentEncoding();
    const qint32 previousCodePage = engine.CurrentCodePage();
    engine.SetTextCode(row);
    if (!document.ReopenWithRow(row)) {
        engine.restoreChoice({previousRow, previousCodePage});
        return EncodingChoiceOutcome::ReopenFailed;
    }
    // This writes the engine's row after the reopen, which can differ from the row that was asked
    // for.
    writeTextCode(engine.CurrentEncoding());
    return EncodingChoiceOutcome::Reopened;
}

bool AutoDetectEncoding(Document& document, encoding::EncodingEngine& engine)
{
    if (document.state().ChangeState == NewText)
        return false;
    const int previousRow = engine.CurrentEncoding();
    const qint32 previousCodePage = engine.CurrentCodePage();
    // A row of -1 makes the reopen detect the encoding instead of using a fixed one.
    engine.setCurrentEncoding(-1);
    if (!document.ReopenWithRow(-1)) {
        engine.restoreChoice({previousRow, previousCodePage});
        return false;
    }
    writeTextCode(engine.CurrentEncoding());
    return true;
}

}  // namespace tessaron::documents
