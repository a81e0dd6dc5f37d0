# The Debian packages the project's scripts need, and installing the missing ones. Sourced by
# the scripts that build.

# Building the program, and what it loads at run time.
build_packages=(
    cmake ninja-build g++ pkg-config unicode-data
    qt6-base-dev libgl-dev libfontconfig-dev libqt6svg6 fonts-dejavu-core librsvg2-bin netpbm
)
# Building and running the tests and benchmarks. The end-to-end tests give the program a session
# bus of their own (dbus-daemon); dbus-x11 and at-spi2-core are there so that CI proves the tests
# pass where a desktop's bus autolaunch and accessibility bus are installed, and the window is
# read through that accessibility bus as a screen reader reads it (python3-pyatspi).
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils strace desktop-file-utils appstream
    dbus-daemon dbus-x11 at-spi2-core python3-pyatspi
)
# Checking that the C++ files keep the committed format, with the version that decides it.
format_packages=(clang-format-14 git)
# Making the Debian package: cpack needs file, dpkg-shlibdeps (dpkg-dev) computes its dependencies.
packaging_packages=(file dpkg-dev)
# Cross-building the libraries without Qt for Windows and running their tests under Wine, with
# Wine's own fonts and the metric-compatible faces Wine recommends, which the installs here would
# otherwise leave out; without them Wine draws the window in whatever face it finds.
wine_test_packages=(
    cmake ninja-build g++-mingw-w64-x86-64-posix wine64 googletest fonts-wine fonts-liberation
)
# Building Qt for Windows from Debian's sources (apt-get source needs dpkg-dev), then the program.
windows_packages=(
    "${wine_test_packages[@]}" dpkg-dev binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools
    librsvg2-bin netpbm
)
# The zip and the installer of the Windows program, and unpacking the zip in its test.
windows_packaging_packages=("${windows_packages[@]}" nsis unzip)

# install_missing PACKAGE...: installs those not installed yet, as root or through sudo. Without
# either it prints the command to run as root and ends the script with an error.
install_missing() {
    local p status missing=()
    for p in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || missing+=("$p")
    done
    ((${#missing[@]})) || return 0

    local sudo=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing: ${missing[*]}" >&2
            echo "Install them as root, then run this again:" >&2
            echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
