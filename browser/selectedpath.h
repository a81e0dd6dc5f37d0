#pragma once

// A path for the size lookup together with how it is measured.
#include <string>

namespace dunvari {

// The file list's selected file is a name, measured exactly: "*" and "?" are characters of it and
// letter case counts. Any other path, a pattern typed or the folder, is measured as a pattern.
struct SelectedPath
{
    enum class Kind
    {
        Pattern,
        Name
    };

    std::string path;
    Kind kind = Kind::Pattern;
};

} // namespace dunvari
