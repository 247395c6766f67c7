// The preview page of an e-mail file (.eml): its headers decoded and escaped, the HTML part
// (in a frame that runs no script) or the escaped text part, the pictures it shows inline, and
// the list of its attachments. Nothing of the message is run or written under its own name: the
// pictures are written through `writePart` under names the caller makes. No widgets.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace tessaron::app {

// Decodes the encoded words of a header ("=?utf-8?B?...?=", "=?koi8-r?Q?...?="); text between
// two encoded words that is only blanks goes.
QString DecodeMailHeader(const QByteArray& raw);

// Writes one part's bytes to a new file of the caller's with this suffix (".png", ".bin" ...);
// returns the file's path.
using MailPartWriter = std::function<Result<QString>(const QByteArray& bytes, const QString& suffix)>;

// The page (UTF-8 HTML) for `message`, the whole file.
QByteArray MailPreviewPage(const QByteArray& message, const MailPartWriter& writePart);

}  // namespace tessaron::app
