#pragma once

namespace dunvari {

class FolderSystem;

// The running system's folder system, one file per platform.
FolderSystem &RunningFolderSystem();

} // namespace dunvari
