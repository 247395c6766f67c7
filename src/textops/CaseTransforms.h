// Letter case of a text by ICU for the user's locale: lower, upper, capitalised words and the
// case of the first letter of a line. Called by the "Преобразовать текст" commands and the line tools.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tessaron::textops {

// The ICU locale id of the user's locale (platform::services().locale), "" (root) without one.
QByteArray caseLocale();

QString toLowerCase(QStringView text, const QByteArray& locale = caseLocale());
QString toUpperCase(QStringView text, const QByteArray& locale = caseLocale());

// The first letter of every word in upper case, the other letters in lower case; a word starts
// at the beginning of the text and after a blank, tab, LF, vertical tab, form feed, CR or NUL.
QString capitaliseWords(QStringView text, const QByteArray& locale = caseLocale());

// The first character (code point) in upper case and the rest in lower case.
QString capitaliseFirst(QStringView text, const QByteArray& locale = caseLocale());

}  // namespace tessaron::textops
