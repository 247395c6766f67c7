/*
 * Keeps the text font and two pairs of colours, one for edit mode and one for view mode, in look_.
 * It applies them to the editor and to the other fields, and it manages the named font schemes
 * stored in the "FontsList" section. The constructor registers the font, colour and scheme
 * commands, refreshes the colour captions when menus open, and follows changes of the edit item so
 * that the other pair of colours is applied. Each change goes through SetFont_TextSub to apply and
 * Save_Font to write only the keys that differ from written_. Scheme commands save the keys the
 * scheme list returns and then rebuild the scheme menus.
 */
#include "app/ui/features/FontSchemes.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "editor/ui/HSRichEditInternal.h"
#include "encoding/EncodingEngine.h"
#include "encoding/EncodingTable.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaron::app {

namespace {

const QString kFontSection = QStringLiteral("Font");
const QString kSchemeSection = QStringLiteral("FontsList");

// These two helpers convert between the editor's colour type and QColor; oleColor keeps only red,
// green and blue.
QColor qcolor(editor::OleColor c)
{
    return editor::detail::qcolorOf(c);
}

editor::OleColor oleColor(const QColor& c)
{
    return editor::oleRgb(uint32_t(c.red()), uint32_t(c.green()), uint32_t(c.blue()));
}

// Returns an invalid colour when the user cancels, which is why every caller checks isValid.
QColor askColour(QWidget* parent, const QColor& initial, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title, QColorDialog::DontUseNativeDialog);
}

// The font dialog: the font and its styles (the standard font chooser) with the text colour
// of the current mode, which the standard chooser does not offer.
class FontColourDialog final : public QDialog {
public:
    // The standard chooser is embedded as a plain child widget without its own buttons, so only
    // this dialog's OK and Cancel close it.
    FontColourDialog(QWidget* parent, const QFont& font, const QColor& colour)
        : QDialog(parent), colour_(colour)
    {
        setObjectName(QStringLiteral("FontColourDialog"));
        setWindowTitle(settings::GetFixedCaption(u"FontDialogTitle"));
        chooser_ = new QFontDialog(font, this);
        chooser_->setObjectName(QStringLiteral("FontChooser"));
        chooser_->setWindowFlags(Qt::Widget);
        chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        chooser_->setCurrentFont(font);
        colourButton_ = new QPushButton(settings::GetFixedCaption(u"FontDialogColour"), this);
        colourButton_->setObjectName(QStringLiteral("FontColourButton"));
        swatch_ = new QLabel(this);
        swatch_->setFixedSize(40, 20);
        swatch_->setFrameShape(QFrame::Box);
        showSwatch();
        // colour_ and the swatch change only when the colour dialog was not cancelled.
        connect(colourButton_, &QPushButton::clicked, this, [this] {
            const QColor c = askColour(this, colour_, colourButton_->text());
            if (c.isValid()) {
                colour_ = c;
                showSwatch();
            }
        });
        // Enter and Escape in the chooser end this dialog, not the chooser alone.
        connect(chooser_, &QDialog::accepted, this, &QDialog::accept);
        connect(chooser_, &QDialog::rejected, this, &QDialog::reject);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* colourRow = new QHBoxLayout;
        colourRow->addWidget(colourButton_);
        colourRow->addWidget(swatch_);
        colourRow->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(chooser_);
        layout->addLayout(colourRow);
        layout->addWidget(buttons);
    }

    QFont chosenFont() const { return chooser_->currentFont(); }
    QColor chosenColour() const { return colour_; }
    void setColour(const QColor& c)
    {
        colour_ = c;
        showSwatch();
    }

private:
    void showSwatch()
    {
        swatch_->setStyleSheet(QStringLiteral("background-color: %1").arg(colour_.name()));
    }

    QFontDialog* chooser_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    QLabel* swatch_ = nullptr;
    QColor colour_;
};

}  // namespace

FontSchemes::FontSchemes(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_Font", [this](int) { fontDialog(); });
    // Items 0 and 1 open the background and text colour dialogs, and item 2 restores the defaults.
    r.setHandler(u"mnu_bColorM", [this](int index) {
        if (index == 2)
            restoreDefaults();
        else
            colourDialog(index);
    });
    r.setHandler(u"mnu_FontS", [this](int index) { ApplyScheme(index); });
    // Only item 0 (add) is handled here; items 1 to 3 are only enabled or disabled in
    // refreshSchemeMenus.
    r.setHandler(u"mnu_SchemeS", [this](int index) {
        if (index == 0)
            addScheme();
    });
    r.setHandler(u"mnu_SchemeRepl", [this](int index) { replaceScheme(index); });
    r.setHandler(u"mnu_SchemeDel", [this](int index) { deleteScheme(index); });
    r.setHandler(u"mnu_SchemeDelAll", [this](int) { deleteAllSchemes(); });
    r.setHandler(u"mnu_SchemeName", [this](int index) { renameScheme(index); });

    // The colour items name the mode they change.
    if (MenuBuilder* menus = context_.window.menus()) {
        for (const char16_t* name : {u"mnu_view", u"mnu_Fnt"})
            if (QMenu* menu = menus->menu(name))
                connect(menu, &QMenu::aboutToShow, this, [this] { refreshColourCaptions(); });
    }
    // A change of the mode shows the other pair of colours.
    std::weak_ptr<bool> alive = alive_;
    // The destructor resets alive_ first, so the weak copy lets the observer skip followMode once
    // this object is going away.
    r.addObserver([this, alive](MenuChange change, const MenuItem& item) {
        if (change == MenuChange::Changed && item.name == QLatin1String("mnu_Edit") && !alive.expired())
            followMode();
    });

    context_.document.subscribe(this);
    context_.editorEvents.subscribeOwner(static_cast<editor::EditorOwner*>(this));
}

FontSchemes::~FontSchemes()
{
    alive_.reset();
    context_.editorEvents.unsubscribeOwner(static_cast<editor::EditorOwner*>(this));
}

bool FontSchemes::editMode() const
{
    return context_.document.state().EditMode;
}

bool FontSchemes::rtfDocument() const
{
    // A document counts as RTF when its current encoding is the RTF row.
    return encoding::Encodings().CurrentEncoding() == encoding::kRtfRow;
}

QFont FontSchemes::textFont() const
{
    // Builds the font from look_ alone; the colours are not part of it.
    QFont font(look_.name);
    font.setPointSize(look_.size);
    font.setBold(look_.bold);
    font.setItalic(look_.italic);
    font.setUnderline(look_.underline);
    font.setStrikeOut(look_.strike);
    return font;
}

// ---- applying ----

void FontSchemes::SetFont_TextSub(bool coloursOnly, int sizeStep, bool fillBackground)
{
    // The Ready flag is cleared while the editor is restyled and then restored to its earlier
    // value. The modified flag is reset if styling alone set it, so a font change does not mark
    // the document as changed.
    editor::HSRichEdit& e = context_.editor;
    documents::DocumentState& state = context_.document.mutableState();
    const bool wasModified = e.Modified();
    const bool wasReady = state.Ready;
    state.Ready = false;
    // Colours only applies the current mode's pair; otherwise a size step, if there is one,
    // changes look_.size and is saved before styling.
    if (coloursOnly) {
        Set_BackColor();
    } else {
        if (sizeStep != 0) {
            // No value comes back when the step cannot be taken, and then the size stays as it
            // was.
            if (const std::optional<int> size = editor::steppedFontSize(look_.size, sizeStep)) {
                look_.size = *size;
                Save_Font();
            }
        }
        // An RTF document keeps its own fonts: one font over the whole text would drop them.
        // The background first: the font then gives every style of the text (the blobs of
        // control characters included) the new background.
        if (!rtfDocument()) {
            if (fillBackground)
                e.SetBackColor(look_.back(editMode()));
            e.SetFont(textFont());
            e.SetForeColor(look_.text(editMode()));
        }
    }
    // Records which mode the applied colours belong to; followMode compares against it.
    appliedEditMode_ = editMode();
    // A size step is the text's alone; a new font or new colours go to the other fields too.
    if (sizeStep == 0)
        SetFont_Other();
    state.Ready = wasReady;
    if (!wasModified && e.Modified())
        e.SetModified(false);
}

void FontSchemes::setOtherFonts(OtherFonts apply)
{
    // The callback receives the font, the edit-mode text colour and the edit-mode background, and
    // it is applied at once.
    otherFonts_ = std::move(apply);
    SetFont_Other();
}

void FontSchemes::SetFont_Other()
{
    // The search fields need no character set: their text is Unicode.
    if (otherFonts_)
        otherFonts_(textFont(), qcolor(look_.editText), qcolor(look_.editBack));
}

void FontSchemes::Set_BackColor()
{
    // An RTF document keeps its background and its own text colours.
    if (rtfDocument())
        return;
    editor::HSRichEdit& e = context_.editor;
    e.SetBackColor(look_.back(editMode()));
    e.SetForeColor(look_.text(editMode()));
}

// Runs when the edit item changes. A mode already applied does nothing, and when both modes share
// the same colours only the captions change.
void FontSchemes::followMode()
{
    if (editMode() == appliedEditMode_)
        return;
    appliedEditMode_ = editMode();
    refreshColourCaptions();
    const bool same = look_.editText == look_.viewText && look_.editBack == look_.viewBack;
    if (!same)
        SetFont_TextSub(true, 0, false);
}

void FontSchemes::Save_Font()
{
    // Only keys that differ from the last written state are saved, and written_ then becomes the
    // new baseline.
    for (const editor::KeyValue& kv : editor::changedFontKeys(look_, written_))
        settings::SaveIniValue(kFontSection, kv.first, kv.second);
    written_ = look_;
}

// ---- settings and events ----

void FontSchemes::applySettings()
{
    auto fontKey = [](const QString& key) { return settings::ReadIniValue(kFontSection, key); };
    // look_ and written_ both start from the file, so the next Save_Font writes only real changes.
    // The scheme list loads with look_ and a default name taken from the messages.
    look_ = editor::readFontSection(fontKey);
    written_ = look_;
    auto schemeKey = [](const QString& key) { return settings::ReadIniValue(kSchemeSection, key); };
    schemes_.load(schemeKey, look_, settings::GetMessage(u"MsgP_0", 3));
    refreshSchemeMenus();
    refreshColourCaptions();
    // A full apply that also fills the background.
    SetFont_TextSub(false, 0, true);
}

void FontSchemes::textLoaded()
{
    // While a browser page is shown, a loaded text changes no colours.
    if (context_.document.state().BrowserShown)
        return;
    refreshColourCaptions();
    SetFont_TextSub(true, 0, false);
}

void FontSchemes::Change_FontSize(int delta)
{
    if (!editor::steppedFontSize(look_.size, delta))
        return;  // a size of 0 or 1000 is never applied
    // The check above also keeps an impossible step from restyling the editor.
    SetFont_TextSub(false, delta, false);
}

// ---- menus ----

void FontSchemes::refreshColourCaptions()
{
    CommandRegistry& r = context_.commands;
    // Edit mode uses message items 1 and 2, view mode items 3 and 4, for the background (i = 0)
    // and the text (i = 1). The first "#" becomes a tab that separates the caption from its key
    // text.
    const int first = editMode() ? 1 : 3;
    for (int i = 0; i < 2; ++i) {
        QString caption = settings::GetMessage(u"Msg_1", first + i);
        const int hash = caption.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            caption[hash] = QLatin1Char('\t');
        r.setCaption(r.find(u"mnu_bColorM", i), caption);
    }
}

QString FontSchemes::schemeCaption(int i) const
{
    // The key digit is (i + 1) % 10, so the tenth scheme (i = 9) shows Ctrl+Shift+0 and the
    // eleventh shows 1 again.
    const int digit = (i + 1) % 10;
    return schemes_.schemes()[size_t(i)].name + QStringLiteral("\tCtrl+Shift+") + QString::number(digit);
}

void FontSchemes::refreshSchemeMenus()
{
    CommandRegistry& r = context_.commands;
    const int n = schemes_.count();
    const QString empty = settings::GetMessage(u"MsgP_0", 2);
    // Each of the four arrays loses every element after the first. The first element shows scheme
    // 0, or the empty-list message while disabled, and one element is added for each further
    // scheme.
    for (const char16_t* name : {u"mnu_FontS", u"mnu_SchemeRepl", u"mnu_SchemeDel", u"mnu_SchemeName"}) {
        r.removeArrayElementsFrom(name, 1);
        const int first = r.find(name, 0);
        r.setCaption(first, n > 0 ? schemeCaption(0) : empty);
        r.setEnabled(first, n > 0);
        for (int i = 1; i < n; ++i)
            r.addArrayElement(name, schemeCaption(i));
    }
    for (int sub = 1; sub <= 3; ++sub)
        r.setEnabled(r.find(u"mnu_SchemeS", sub), n > 0);
    // Holds the largest count shown since the last delete-all; deleteAllSchemes passes it to
    // clear.
    shownSchemeItems_ = std::max(shownSchemeItems_, n);
}

// ---- commands ----

bool FontSchemes::ApplyScheme(int i)
{
    // Returns false for an index out of range or a scheme whose font name is blank, and nothing
    // changes then.
    if (i < 0 || i >= schemes_.count())
        return false;
    const editor::FontScheme& scheme = schemes_.schemes()[size_t(i)];
    if (scheme.look.name.trimmed().isEmpty())
        return false;
    // Underline and strike-through are not the scheme's: they stay as they are.
    const bool underline = look_.underline, strike = look_.strike;
    look_ = scheme.look;
    look_.underline = underline;
    look_.strike = strike;
    // The whole look is applied with a background fill and then saved.
    SetFont_TextSub(false, 0, true);
    Save_Font();
    return true;
}

void FontSchemes::fontDialog()
{
    const bool edit = editMode();
    FontColourDialog dialog(&context_.window, textFont(), qcolor(look_.text(edit)));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    context_.editor.SetFocus();
    if (!accepted)
        return;
    const QFont font = dialog.chosenFont();
    look_.name = font.family();
    // pointSize gives -1 for a font sized in pixels, and the float size is then rounded, so 10.6
    // becomes 11; the result is clamped to the allowed range.
    const int points = font.pointSize() > 0 ? font.pointSize() : int(font.pointSizeF() + 0.5);
    look_.size = std::clamp(points, editor::kMinFontSize, editor::kMaxFontSize);
    look_.bold = font.bold();
    look_.italic = font.italic();
    look_.underline = font.underline();
    look_.strike = font.strikeOut();
    const editor::OleColor colour = oleColor(dialog.chosenColour());
    // The palette's colour stays stored as such when the user kept it.
    if (qcolor(look_.text(edit)) != dialog.chosenColour())
        (edit ? look_.editText : look_.viewText) = colour;
    SetFont_TextSub(false, 0, false);
    Save_Font();
}

void FontSchemes::colourDialog(int item)
{
    const bool edit = editMode();
    // A reference into look_: item 0 is the current mode's background, any other item its text
    // colour.
    editor::OleColor& target = item == 0 ? (edit ? look_.editBack : look_.viewBack) : (edit ? look_.editText : look_.viewText);
    // The item's caption without its key: "Цвет фона (режим правки)".
    QString title = settings::GetMessage(u"Msg_1", (edit ? 1 : 3) + item);
    // The title is cut just after the first ")" when one appears past the first character.
    if (const int close = title.indexOf(QLatin1Char(')')); close > 0)
        title.truncate(close + 1);
    const QColor chosen = askColour(&context_.window, qcolor(target), title);
    context_.editor.SetFocus();
    if (!chosen.isValid())
        return;
    target = oleColor(chosen);
    SetFont_TextSub(true, 0, false);
    Save_Font();
}

void FontSchemes::restoreDefaults()
{
    look_ = editor::FontAppearance{};
    SetFont_TextSub(false, 0, true);
    Save_Font();
}

// Saves the keys the scheme list returns for a change and then rebuilds the menus from the new
// list.
void FontSchemes::writeSchemeKeys(const std::vector<editor::KeyValue>& keys)
{
    for (const editor::KeyValue& kv : keys)
        settings::SaveIniValue(kSchemeSection, kv.first, kv.second);
    refreshSchemeMenus();
}

// Returns nothing when there is no dialog service, the user cancels, the answer is empty or the
// name is refused; a refused name also shows a warning.
std::optional<QString> FontSchemes::askSchemeName(int promptItem, const QString& proposal)
{
    platform::Dialogs* dialogs = platform::services().dialogs;
    if (!dialogs)
        return std::nullopt;
    const QString title = settings::GetMessage(u"MsgA_3", 5);
    const std::optional<QString> answer = dialogs->inputBox(settings::GetMessage(u"MsgA_3", promptItem), title, proposal);
    context_.editor.SetFocus();
    if (!answer || answer->isEmpty())
        return std::nullopt;
    // A ";" would move every field after the name.
    if (!editor::isValidSchemeName(*answer)) {
        settings::ShowWarning(settings::GetFixedCaption(u"SchemeNameWithSemicolon").arg(*answer), title);
        return std::nullopt;
    }
    return answer;
}

// Checks the index, then asks with the scheme's caption filled into the question; defaultYes picks
// the default answer.
bool FontSchemes::confirmSchemeEdit(int i, int questionItem, bool defaultYes)
{
    if (i < 0 || i >= schemes_.count())
        return false;
    const QString question = settings::FormatMessage(settings::GetMessage(u"MsgA_3", questionItem), schemeCaption(i));
    return settings::AskYesNo(question, defaultYes, settings::GetMessage(u"MsgA_3", 5));
}

void FontSchemes::addScheme()
{
    // The proposed name is the font and its size, such as "Courier New (10)".
    if (const std::optional<QString> name = askSchemeName(0, QStringLiteral("%1 (%2)").arg(look_.name).arg(look_.size)))
        writeSchemeKeys(schemes_.add({*name, look_}));
}

void FontSchemes::replaceScheme(int i)
{
    // Replacing defaults to yes, while deleting below defaults to no.
    if (confirmSchemeEdit(i, 4, true))
        writeSchemeKeys(schemes_.replace(i, look_));
}

void FontSchemes::deleteScheme(int i)
{
    if (confirmSchemeEdit(i, 2, false))
        writeSchemeKeys(schemes_.remove(i));
}

void FontSchemes::deleteAllSchemes()
{
    if (!settings::AskYesNo(settings::GetMessage(u"MsgA_3", 1), false, settings::GetMessage(u"MsgA_3", 5)))
        return;
    // clear receives the largest number of items shown so far, and the count then restarts at 0.
    writeSchemeKeys(schemes_.clear(shownSchemeItems_));
    shownSchemeItems_ = 0;
}

void FontSchemes::renameScheme(int i)
{
    // The index is checked first because the scheme's current name is the proposal in the prompt.
    if (i < 0 || i >= schemes_.count())
        return;
    if (const std::optional<QString> name = askSchemeName(3, schemes_.schemes()[size_t(i)].name))
        writeSchemeKeys(schemes_.rename(i, *name));
}

}  // namespace tessaron::app
