// The encoding table of the process: built from the code pages, "MultiCode.ini" and the
// encoding settings whenever the settings are applied. Installed by the application.
#pragma once

#include "app/Feature.h"

namespace tessaron::app {

struct FeatureContext;

class EncodingSetup final : public Feature {
public:
    explicit EncodingSetup(FeatureContext& context) { (void)context; }

    void applySettings() override;
};

}  // namespace tessaron::app
