// The text's font and the colours of edit and view mode, and the named schemes of both
// ("Шрифт и фон текста", Alt+B): the font dialog (Ctrl+B, with the current mode's text colour),
// the colour dialogs (Alt+Shift+B background, Alt+Ctrl+B text), the defaults, the schemes
// (Ctrl+Shift+1 .. Ctrl+Shift+0) and their editing (Ctrl+Shift+B), the size keys (Ctrl+numeric
// plus and minus, Ctrl with the wheel). Applies them to the editor and its gutter and keeps
// them in sections "Font" and "FontsList" (editor/FontSchemes). Installed by the application.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "editor/EditorOwner.h"
#include "editor/FontSchemes.h"

#include <QColor>
#include <QFont>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tessaron::app {

struct FeatureContext;

class FontSchemes final : public QObject, public Feature, public documents::DocumentEvents, public editor::EditorOwner {
public:
    explicit FontSchemes(FeatureContext& context);
    ~FontSchemes() override;

    const editor::FontAppearance& appearance() const { return look_; }
    const editor::FontSchemeList& schemes() const { return schemes_; }
    // The font the text is shown in.
    QFont textFont() const;

    // Makes scheme i current and applies it; false when there is no such scheme.
    bool ApplyScheme(int i);

    // The other text fields that follow the text's font (the substitution list box): they get
    // the font and the colours of edit mode whenever these change, and at once.
    using OtherFonts = std::function<void(const QFont& font, const QColor& text, const QColor& back)>;
    void setOtherFonts(OtherFonts apply);

    // Feature: reads "Font" and "FontsList" and applies the font and the colours.
    void applySettings() override;
    // DocumentEvents: a new text gets the colours of its mode.
    void textLoaded() override;
    // EditorOwner: the size keys and Ctrl with the wheel.
    void Change_FontSize(int delta) override;

private:
    bool editMode() const;
    bool rtfDocument() const;
    // Applies the font with the mode's text colour to the whole text (after a size step), and
    // with `fillBackground` the mode's background; the modified state stays as it was.
    void SetFont_TextSub(bool coloursOnly, int sizeStep, bool fillBackground);
    void Set_BackColor();
    void SetFont_Other();
    void Save_Font();
    void followMode();
    void refreshColourCaptions();
    void refreshSchemeMenus();
    QString schemeCaption(int i) const;

    void fontDialog();
    void colourDialog(int item);
    void restoreDefaults();
    void addScheme();
    void replaceScheme(int i);
    void deleteScheme(int i);
    void deleteAllSchemes();
    void renameScheme(int i);
    // A scheme's name asked with prompt `promptItem` of MsgA_3; nullopt when cancelled, empty
    // or refused.
    std::optional<QString> askSchemeName(int promptItem, const QString& proposal);
    // The question `questionItem` of MsgA_3 about scheme i; false for No or no such scheme.
    bool confirmSchemeEdit(int i, int questionItem, bool defaultYes);
    void writeSchemeKeys(const std::vector<editor::KeyValue>& keys);

    FeatureContext& context_;
    editor::FontAppearance look_;
    editor::FontAppearance written_;
    editor::FontSchemeList schemes_;
    int shownSchemeItems_ = 0;
    bool appliedEditMode_ = true;
    OtherFonts otherFonts_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tessaron::app
