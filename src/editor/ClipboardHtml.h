// The HTML another program put on the clipboard ("text/html"), made text to insert: decoded by
// its byte-order mark (UTF-16 or UTF-8), else as UTF-8, and cut to the fragment that a CF_HTML
// header marks ("StartFragment:" and "EndFragment:", byte offsets into the raw data, honoured
// for UTF-8 data only and only when they are sound). Used by the paste commands.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace tessaron::editor {

struct HtmlFragment {
    QString text;
    // How the text was found: the header's offsets, the fragment's comment markers (the
    // offsets missing or unsound), or the whole data.
    enum Source { Offsets, Markers, Whole } source = Whole;
};

HtmlFragment htmlFragment(QByteArrayView raw);

}  // namespace tessaron::editor
