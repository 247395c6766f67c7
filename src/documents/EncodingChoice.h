// The document's side of the encoding commands: choosing an encoding (the file read again in
// it, or a new or modified text only marked for saving in it) and detecting the encoding again.
// Called by the encoding-menu feature (app/ui/features/EncodingMenus).
#pragma once

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::documents {

class Document;

enum class EncodingChoiceOutcome {
    Ignored,       // no such row, a separator or an unusable code page
    SetForSaving,  // new or modified text: the text stays, the next save writes the new encoding
    Reopened,      // the file was read again in the new encoding
    ReopenFailed,  // the load failed or was cancelled: the previous encoding is current again
};

// Makes `row` the current encoding (SetTextCode) and writes "TextCode"; a saved file is read
// again in it (the byte-order mark then decides nothing), a new or modified text only gets the
// information box of Msg_1 item 5.
EncodingChoiceOutcome ChooseEncoding(Document& document, encoding::EncodingEngine& engine, int row);

// "Авто-определить кодировку": the file read again with detection; the row found is written to
// "TextCode". False (the encoding unchanged) for a new text or a failed or cancelled load.
bool AutoDetectEncoding(Document& document, encoding::EncodingEngine& engine);

}  // namespace tessaron::documents
