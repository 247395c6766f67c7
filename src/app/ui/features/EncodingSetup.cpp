#include "app/ui/features/EncodingSetup.h"

#include "app/ui/FeatureContext.h"
#include "documents/Document.h"
#include "encoding/EncodingEngine.h"

namespace tessaron::app {

void EncodingSetup::applySettings()
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    // A reload with the text of a document in the editor (save as under the type of another
    // profile, a profile chosen from the menu) never changes that text's encoding: the next
    // save writes what the document was read in, with its byte-order mark. A reload on the way
    // to another file (its text not read yet) and the first start take the settings' encoding.
    const bool keep = started_ && context_.document.state().TextLoaded;
    const int row = engine.CurrentEncoding();
    const encoding::EncodingEntry former = engine.rowEntry(row);
    encoding::StartEncodings(engine);
    if (keep)
        engine.keepEncodingOverRebuild(row, former);
    started_ = true;
}

}  // namespace tessaron::app
