// The word-wrap command of the window ("Перенос строк текста", Ctrl+W): flips the editor's
// wrapping and writes "WrapTextMode" or "WrapMode"; its check mark follows the wrapping a
// document gets when it opens and the common wrap mode of the settings. A text that takes long
// to wrap is wrapped with its progress in the status line, and Escape stops it. Installed by
// the application.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"

namespace tessaron::app {

struct FeatureContext;

class WrapCommand final : public Feature, public documents::DocumentEvents {
public:
    explicit WrapCommand(FeatureContext& context);

    // Flips wrapping; false when the item is not available.
    bool toggle();

    // Feature: "WrapTextMode" 1 or 2 sets wrapping at once.
    void applySettings() override;
    // DocumentEvents
    void wrapApplied(bool wrapped) override { showChecked(wrapped); }

private:
    void showChecked(bool wrapped);
    bool wrapWithProgress();

    FeatureContext& context_;
};

}  // namespace tessaron::app
