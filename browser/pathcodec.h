#pragma once

// Where the browser's paths, kept as the system's bytes, become text to be shown, and the text of
// a mask becomes bytes; the working folder at start.
#include <QString>

#include <string>
#include <string_view>

namespace dunvari {

class FolderSystem;

// A path or a name as shown: bytes that are not UTF-8 show as replacement characters, while the
// browser keeps and hands on the real bytes.
QString PathText(std::string_view bytes);
// A mask written as text, as the system's bytes: UTF-8, as the file system's names are on Windows
// and as a Linux user's names are written.
std::string MaskBytes(const QString &mask);

// The process's working folder, or empty when it was removed under the process: the first
// listing then reports it.
std::string WorkingFolderAtStart(FolderSystem &system);

} // namespace dunvari
