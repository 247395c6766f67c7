// Atomic replacement of a file's content and the other low-level file operations that the
// settings store and document saving share: temporary file beside the target, flush, fsync,
// rename; permissions, owner and symbolic links kept.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

namespace tessaron::platform {

// The real path a write to `path` must replace: the final target of a symbolic link chain,
// or `path` itself.
QString resolveWriteTarget(const QString& path);

// Writes `bytes` to a temporary file ".<name>.tessaron-XXXXXX" in the target's folder, flushes
// and fsyncs it, gives it the target's permissions (and owner, where allowed), then renames it
// over the target. On any failure the target is untouched and the temporary file removed.
Status writeFileAtomically(const QString& path, const QByteArray& bytes);

// Appends bytes, creating the file when missing.
Status appendToFile(const QString& path, const QByteArray& bytes);

// Writes all of `bytes` to a file descriptor, going on after interrupted calls. On failure
// returns the failure with the system's reason.
Status writeToDescriptor(int fd, const QByteArray& bytes);

// Whether a file name is one of our own temporary files of an atomic write.
bool isAtomicWriteTemporary(const QString& fileName);

// The system's description of an errno value, for messages.
QString systemErrorText(int errorNumber);

}  // namespace tessaron::platform
