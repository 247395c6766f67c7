// The masks of the file filters. In the folder view a mask is a wildcard of the desktop's
// file search ("*" any run, "?" one character, letter case ignored; "*.*" also matches a name
// without a dot). In the history and favourites views a mask is a pattern over the whole path
// ("*" any run, "?" one character, "#" one digit, "[abc]", "[a-z]" and "[!abc]" a character
// class), compared in lower case.
#pragma once

#include <QString>
#include <QStringList>

namespace tessaron::filelist {

// The masks of a filter's mask string: split at ";", trimmed, empty ones dropped.
QStringList SplitMasks(const QString& masks);

// Whether the bare file name `name` matches the folder-view mask.
bool FolderMaskMatches(const QString& mask, const QString& name);

// Whether `path` matches the history/favourites pattern (both compared in lower case).
bool PathPatternMatches(const QString& pattern, const QString& path);

}  // namespace tessaron::filelist
