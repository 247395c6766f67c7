// Recoding the selection from one code page to another (the items of "Перекодировка"): the
// selected text, taken as bytes of the system's ANSI code page, is read as bytes of the first
// code page and written as bytes of the second. Called by the encoding-menu feature.
#pragma once

#include "textops/TextTarget.h"

#include <QString>
#include <functional>

namespace tessaron::textops {

enum class RecodeOutcome {
    Recoded,
    Declined,      // no selection, and the user did not want the whole text
    Unconvertible, // the selection holds characters the system's code page has no byte for
};

// RequireSelection, then the selection replaced by its recoding (from → to) and left selected.
// A selection with characters that have no byte in `systemAnsi` is left as it is (recoding them
// would turn them into "?"). `status` shows a text while the work runs (empty clears it).
RecodeOutcome RecodeSelection(TextTarget& target, qint32 fromCodePage, qint32 toCodePage, qint32 systemAnsi,
                              const std::function<void(const QString&)>& status = {});

// The message for Unconvertible ("%1" = the code page).
QString recodeUnconvertibleMessage(qint32 systemAnsi);

}  // namespace tessaron::textops
