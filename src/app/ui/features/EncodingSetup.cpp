#include "app/ui/features/EncodingSetup.h"

#include "encoding/EncodingTable.h"

namespace tessaron::app {

void EncodingSetup::applySettings()
{
    encoding::StartEncodings(encoding::Encodings());
}

}  // namespace tessaron::app
