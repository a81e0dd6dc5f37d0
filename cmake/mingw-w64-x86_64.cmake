# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
# A Windows Qt given on the command line is searched as well.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A program linked with the C++ runtime inside runs from any folder without the MinGW
# DLLs. Qt's own DLLs share one runtime with the program instead, so a build against a
# Windows Qt turns this off and puts the runtime DLLs beside the program.
option(DUNVARI_MINGW_STATIC_RUNTIME "Link the C++ runtime into each program" ON)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DUNVARI_MINGW_STATIC_RUNTIME)
if(DUNVARI_MINGW_STATIC_RUNTIME)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# No emulator is set: test programs run under Wine through tests/wine.sh, in a throw-away prefix,
# where a bare wine64 would use, and write into, the prefix in the user's home.
