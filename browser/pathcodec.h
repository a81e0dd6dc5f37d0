#pragma once

// Paths between the system's bytes and Qt's text, and the working folder at start.
#include <QString>

#include <string>
#include <string_view>

namespace dunvari {

class FolderSystem;

// File names are bytes; a byte that is not part of valid UTF-8 travels in a QString as the lone
// surrogate U+DC80 + byte, so that a path read from the file system can be handed back unchanged.
QString PathFromBytes(std::string_view bytes);
std::string PathToBytes(const QString &path);

// The process's working folder, or empty when it was removed under the process: the first
// listing then reports it.
QString WorkingFolderAtStart(FolderSystem &system);

} // namespace dunvari
