/*
 * A modal dialog that correctText's ask callback uses for one misspelled word at a time. ask fills
 * the context line, the suggestion list and the replacement field, runs exec, and returns the
 * chosen Choice with the field's text. Each button calls choose, which stores its Choice and
 * closes with accept, or with reject for Cancel. Closing any other way keeps the Cancel that ask
 * set before exec. Both Replace buttons are enabled only while the field has text.
 */
#include "app/ui/features/SpellingDialog.h"

#include "settings/Messages.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaron::app {

namespace {

QString caption(QStringView key)
{
    return settings::GetFixedCaption(key);
}

// The word with up to `around` characters of its line on each side, the word in bold.
QString contextHtml(QStringView text, spelling::WordRange word, qsizetype around = 60)
{
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    qsizetype from = word.start;
    // Each walk stops at a line break, the text's edge, or `around` characters. For a word at
    // 100..105 in a line starting at 70, from stops at 70 and to goes up to 165.
    while (from > 0 && word.start - from < around && !isBreak(text[from - 1]))
        --from;
    qsizetype to = word.end;
    while (to < text.size() && to - word.end < around && !isBreak(text[to]))
        ++to;
    // Each part is HTML-escaped so that characters such as < or & in the text show literally in
    // the rich-text label.
    return QString(text.mid(from, word.start - from).toString()).toHtmlEscaped() + QStringLiteral("<b><font color=\"red\">")
           + text.mid(word.start, word.end - word.start).toString().toHtmlEscaped() + QStringLiteral("</font></b>")
           + text.mid(word.end, to - word.end).toString().toHtmlEscaped();
}

}  // namespace

SpellingDialog::SpellingDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpellingDialog"));
    setWindowTitle(caption(u"SpellDialogTitle"));
    auto* layout = new QGridLayout(this);

    layout->addWidget(new QLabel(caption(u"SpellNotInDictionary"), this), 0, 0, 1, 2);
    context_ = new QLabel(this);
    context_->setObjectName(QStringLiteral("context"));
    context_->setTextFormat(Qt::RichText);
    context_->setWordWrap(true);
    context_->setFrameShape(QFrame::StyledPanel);
    context_->setMinimumWidth(360);
    layout->addWidget(context_, 1, 0);

    auto* change = new QLabel(caption(u"SpellChangeTo"), this);
    layout->addWidget(change, 2, 0);
    replacement_ = new QLineEdit(this);
    replacement_->setObjectName(QStringLiteral("replacement"));
    change->setBuddy(replacement_);
    layout->addWidget(replacement_, 3, 0);

    layout->addWidget(new QLabel(caption(u"SpellSuggestions"), this), 4, 0);
    suggestions_ = new QListWidget(this);
    suggestions_->setObjectName(QStringLiteral("suggestions"));
    layout->addWidget(suggestions_, 5, 0);

    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* name, QStringView key, spelling::Choice choice) {
        auto* b = new QPushButton(caption(key), this);
        b->setObjectName(QString::fromLatin1(name));
        // Only Replace is made default (below), so Enter in the replacement field chooses Replace
        // instead of whichever button last had focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        buttons->addWidget(b);
        return b;
    };
    replace_ = button("replace", u"SpellReplace", spelling::Choice::Replace);
    replaceAll_ = button("replaceAll", u"SpellReplaceAll", spelling::Choice::ReplaceAll);
    button("skip", u"SpellSkip", spelling::Choice::Skip);
    button("skipAll", u"SpellSkipAll", spelling::Choice::SkipAll);
    button("addWord", u"SpellAddWord", spelling::Choice::AddWord);
    // The stretch sets Cancel apart at the bottom of the button column.
    buttons->addStretch();
    button("cancel", u"SpellCancel", spelling::Choice::Cancel);
    replace_->setDefault(true);
    // The buttons span rows 1 to 5 in column 1, beside the context, field and list.
    layout->addLayout(buttons, 1, 1, 5, 1);

    connect(suggestions_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        // The "no suggestions" placeholder has only ItemIsEnabled. It is never copied into the
        // field or taken as a Replace.
        if (suggestions_->currentItem() && (suggestions_->currentItem()->flags() & Qt::ItemIsSelectable))
            replacement_->setText(text);
    });
    // Activating a suggestion replaces at once, using the text that currentTextChanged already put
    // in the field.
    connect(suggestions_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsSelectable)
            choose(spelling::Choice::Replace);
    });
    const auto enableReplace = [this] {
        const bool any = !replacement_->text().isEmpty();
        replace_->setEnabled(any);
        replaceAll_->setEnabled(any);
    };
    connect(replacement_, &QLineEdit::textChanged, this, enableReplace);
}

void SpellingDialog::choose(spelling::Choice choice)
{
    choice_ = choice;
    if (choice == spelling::Choice::Cancel)
        reject();
    else
        accept();
}

spelling::Answer SpellingDialog::ask(QStringView text, spelling::WordRange word, const QStringList& suggestions)
{
    context_->setText(contextHtml(text, word));
    suggestions_->clear();
    if (suggestions.isEmpty()) {
        auto* none = new QListWidgetItem(caption(u"SpellNoSuggestions"), suggestions_);
        none->setFlags(Qt::ItemIsEnabled);
        // With no suggestions the field holds the word itself, so Replace without editing keeps
        // the word unchanged.
        replacement_->setText(text.mid(word.start, word.end - word.start).toString());
    } else {
        suggestions_->addItems(suggestions);
        suggestions_->setCurrentRow(0);
        replacement_->setText(suggestions.front());
    }
    // Selecting everything means typing overwrites the proposal.
    replacement_->selectAll();
    replacement_->setFocus();
    // Reset before each exec so that a dialog closed by Escape or the window's close button
    // answers Cancel, not the previous word's choice.
    choice_ = spelling::Choice::Cancel;
    exec();
    // The field's text is returned with every choice, not only with the Replace choices.
    return {choice_, replacement_->text()};
}

}  // namespace tessaron::app
