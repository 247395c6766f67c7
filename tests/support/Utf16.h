// UTF-16 LE bytes with the byte-order mark, as Windows programs write their INI files.
#pragma once

#include <QByteArray>
#include <QString>

namespace tessaron::testing {

inline QByteArray utf16leWithBom(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text)
        out.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    return out;
}

}  // namespace tessaron::testing
