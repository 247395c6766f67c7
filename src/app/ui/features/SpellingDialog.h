// The dialog of the interactive spelling check: the misspelled word in its line, the text to put
// instead (the first suggestion), the suggestions, and replace, replace all, skip, skip all,
// add to the personal dictionary, cancel (Escape).
#pragma once

#include "spelling/SpellCheck.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessaron::app {

class SpellingDialog final : public QDialog {
public:
    explicit SpellingDialog(QWidget* parent);

    // Shows the word of `text` at `word` and waits for the user's choice.
    spelling::Answer ask(QStringView text, spelling::WordRange word, const QStringList& suggestions);

private:
    void choose(spelling::Choice choice);

    QLabel* context_;
    QLineEdit* replacement_;
    QListWidget* suggestions_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
    spelling::Choice choice_ = spelling::Choice::Cancel;
};

}  // namespace tessaron::app
