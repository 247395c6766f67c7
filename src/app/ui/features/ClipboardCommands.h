// The clipboard commands of "Правка": cut, copy and paste (on the find panel's text box when it
// has the focus, else on the text), "Специальная вставка" (mnu_PasteAuto): automatic pasting of
// what other programs copy, the HTML option, pasting the HTML source once, pasting into a new
// window and the plain paste of very large texts. Pasted text goes in as the clipboard holds
// it; the HTML source is the fragment the clipboard's "text/html" marks (editor/ClipboardHtml).
// The "/c" and "/cHTML" switches of the command line run the same paste. Installed by the
// application.
#pragma once

#include "app/Feature.h"
#include "editor/EditorOwner.h"

#include <QtGlobal>

namespace tessaron::app {

struct FeatureContext;

class ClipboardCommands final : public Feature, public editor::EditorEvents {
public:
    explicit ClipboardCommands(FeatureContext& context);
    ~ClipboardCommands() override;

    // The ordinary paste: the HTML source when "Вставка HTML-кода" is on, else the text.
    void paste();
    // Inserts the clipboard's HTML fragment and a line break (its text when it has no HTML).
    void insertHtml();
    // One poll of the automatic pasting (every 50 ms while it is on).
    void autoPasteTick();
    bool autoPasteOn() const { return autoPaste_; }

    // EditorEvents: the enabling of cut and copy follows the selection.
    void SelectionChange(int64_t lMin, int64_t lMax, int eSelType) override;

    void shutDown() override;

private:
    bool editMode() const;
    void cut();
    void copy();
    void toggleAutoPaste();
    void toggleHtml();
    void pasteIntoNewWindow();
    void pasteVeryLarge();
    void refreshItems();
    void armPoll();

    FeatureContext& context_;
    bool autoPaste_ = false;
    bool html_ = false;
    quint64 seenSequence_ = 0;
    int pollTimer_ = 0;
};

}  // namespace tessaron::app
