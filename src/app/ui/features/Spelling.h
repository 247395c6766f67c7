// The spelling check in the window (menu "Правописание"): the scan that marks the misspelled
// words in red (F7), stepping through them (Shift+F7, Ctrl+F7), the result of the last scan
// (Ctrl+Shift+F7), the interactive correction with suggestions in our own dialog, and the
// grammar check's notice that it is not available. The engine is hunspell with the installed
// dictionaries and the personal dictionary in the program folder, made at the first check.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "spelling/SpellCheck.h"

#include <memory>

namespace tessaron::app {

struct FeatureContext;

class Spelling final : public Feature, public documents::DocumentEvents {
public:
    explicit Spelling(FeatureContext& context);
    ~Spelling() override;

    // The commands.
    void scan();
    void next();
    void previous();
    void showResult();
    void correct();
    void grammar();

    const spelling::ErrorList& errors() const { return errors_; }
    // The engine the checks use (made on first use).
    spelling::SpellEngine& engine();
    // Puts another engine in place of the installed dictionaries.
    void setEngine(std::unique_ptr<spelling::SpellEngine> engine);

    // DocumentEvents: a new text forgets the scan of the old one.
    void textLoaded() override;

private:
    bool textShown() const;
    void select(const std::optional<spelling::WordRange>& range);

    FeatureContext& context_;
    std::unique_ptr<spelling::SpellEngine> engine_;
    spelling::ErrorList errors_;
};

}  // namespace tessaron::app
