/*
 * Passes the process-wide encoding table to StartEncodings each time the settings are applied.
 */
#include "app/ui/features/EncodingSetup.h"

#include "encoding/EncodingEngine.h"

namespace tessaron::app {

void EncodingSetup::applySettings()
{
    encoding::StartEncodings(encoding::Encodings());
}

}  // namespace tessaron::app
