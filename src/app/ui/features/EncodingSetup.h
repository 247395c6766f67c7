// The encoding table of the process: built from the code pages, "MultiCode.ini" and the
// encoding settings whenever the settings are applied; a reload while a document is shown keeps
// that document's encoding. Installed by the application.
#pragma once

#include "app/Feature.h"

namespace tessaron::app {

struct FeatureContext;

class EncodingSetup final : public Feature {
public:
    explicit EncodingSetup(FeatureContext& context) : context_(context) {}

    void applySettings() override;

private:
    FeatureContext& context_;
    bool started_ = false;
};

}  // namespace tessaron::app
