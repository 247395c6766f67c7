// Addresses found in plain text: a scheme the editor knows ("http:", "https:", "ftp:", "file:",
// "mailto:", "news:", ...) or "www.", up to a blank or a character that cannot be part of an
// address, without closing punctuation. The editor control marks what it finds as links.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace tessaron::editor {

// A link's place in the text, in UTF-16 units.
struct LinkSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

std::vector<LinkSpan> FindLinks(const QString& text);

}  // namespace tessaron::editor
