// The encoding menus in the window: "Кодировка текста" (language groups, auto-detection, the
// encodings), "Перекодировка" (the recoding pairs), their keys in the editor (Ctrl+`, Ctrl+1..0,
// Ctrl+-, Ctrl+=, Ctrl+\, F6, Shift+F6, Ctrl+F6) and the encoding field of the status line,
// which shows the current encoding and opens the same menus. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "editor/EditorOwner.h"
#include "encoding/EncodingMenus.h"

#include <QObject>
#include <QString>

class QMenu;
class QToolButton;

namespace tessaron::app {

struct FeatureContext;

class EncodingMenus final : public QObject,
                            public Feature,
                            public editor::EditorEvents,
                            public documents::DocumentEvents {
    Q_OBJECT
public:
    explicit EncodingMenus(FeatureContext& context);
    ~EncodingMenus() override;

    void applySettings() override;

    // FillEncodingMenu: the items of "Кодировка текста" for the table as it is now.
    void fillEncodingMenu();
    // FillGroupMenu: the language groups.
    void fillGroupMenu();
    // The recoding pairs with the last used one marked.
    void fillRecodingMenu();
    // ChooseEncoding, ChooseGroup, RunRecoding (item index of their menus).
    void chooseEncoding(int row);
    void chooseGroup(int item);
    bool runRecoding(int item);
    void autoDetect();
    // The encoding field shows the current encoding's short label.
    void refreshField();
    // What a click on the encoding field does (editor::ShiftMask of the modifiers held).
    void fieldClicked(int shift);

    QToolButton* field() const { return field_; }
    const encoding::RecodingMenu& recodingMenu() const { return recoding_; }

    // EditorEvents: the keys of the encoding items.
    void KeyDown(int& KeyCode, int& Shift) override;
    // DocumentEvents: a load changed the encoding.
    void changesReset() override { refreshField(); }

private:
    void popUp(QMenu* menu);
    // The recoding menu at the caret (or the field), its last used item active.
    void popUpRecoding();
    bool editMode() const;
    void setMenuItems(const char16_t* name, const std::vector<encoding::EncodingMenuEntry>& entries);

    FeatureContext& context_;
    QToolButton* field_ = nullptr;
    encoding::RecodingMenu recoding_;
    bool encodingMenuFilled_ = false;
    bool groupMenuFilled_ = false;
    bool recodingMenuFilled_ = false;
    int shownRow_ = -3;
    qint32 shownCodePage_ = 0;
};

}  // namespace tessaron::app
