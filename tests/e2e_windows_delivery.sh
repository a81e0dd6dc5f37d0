#!/usr/bin/env bash
# The Windows deliveries as a user meets them, under Wine in a fresh prefix on a private Xvfb:
# the zip runs from wherever it is unpacked; the installer installs silently (files, Start-menu
# shortcut, uninstall entry), the installed program shows its window and closes with exit code 0,
# a second install goes over the first, and the silent uninstall leaves nothing of the program
# but the user's settings. Nothing is written into the user's home.
# Usage: e2e_windows_delivery.sh ZIP SETUP_EXE XCLIENT
#   DUNVARI_SCREENSHOT=FILE   a screenshot of the installed program's window goes there
set -euo pipefail
zip=$(realpath "$1")
setup=$(realpath "$2")
XCLIENT=$3
version=$(basename "$zip" | sed -n 's/^Dunvari-\(.*\)-win64\.zip$/\1/p')
[[ -n $version ]] || { echo "FAIL: $zip is not named Dunvari-<version>-win64.zip" >&2; exit 1; }

here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
repo=$(dirname "$here")
real_home=$HOME
source "$here/e2e_lib.sh"
source "$here/wine.sh"
# Wine's processes go before the check that nothing outlived the test; the test's status stays.
trap 'status=$?; wine_stop "$E2E_TMP/wine"; (exit $status); e2e_cleanup' EXIT

# Anything made or changed in the home from here on is Wine's doing.
stamp=$E2E_TMP/home-stamp
touch "$stamp"

pass() { echo "PASS $*"; }
reg_value() { # key value: the data of a registry value, or nothing
    "$DUNVARI_WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
has_key() { "$DUNVARI_WINE" reg query "$1" >/dev/null 2>&1; }

e2e_start_xvfb
wine_boot "$E2E_TMP/wine"
user_folder=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
programs=$user_folder/AppData/Local/Programs/Dunvari
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Dunvari.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Dunvari'
settings_key='HKCU\SOFTWARE\Orrimet\Dunvari\1.0'

# Starts the program, waits for its window and closes it as a user does.
start_and_close() { # program, what it is
    local workdir
    workdir=$(e2e_make_workdir)
    e2e_launch "$workdir" "$DUNVARI_WINE" "$1"
    e2e_wait_window 60000
    if [[ -n "${3:-}" ]]; then
        sleep 2
        import -window root "$3"
    fi
    "$XCLIENT" close "${E2E_WINDOW%% *}" || e2e_fail "could not close the window of $2"
    e2e_wait_exit 30
    ((E2E_APP_STATUS == 0)) || e2e_fail "$2 ended with exit code $E2E_APP_STATUS"
    pass "$2: window \"Dunvari\" shown, closed with exit code 0"
}

# The zip, unpacked into a folder whose name has a blank and Cyrillic letters.
unpacked="$E2E_TMP/Мои программы"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
start_and_close "$unpacked/Dunvari-$version-win64/dunvari.exe" "the unpacked zip"
[[ -z "$(find "$unpacked" -newer "$stamp" -type f ! -path '*/Dunvari-*-win64/*')" ]] ||
    e2e_fail "the zip's program wrote beside its folder"

# The installer: silent, per user, no administrator rights asked.
"$DUNVARI_WINE" "$setup" /S
"$DUNVARI_WINESERVER" -w
for f in dunvari.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    [[ -f "$programs/$f" ]] || e2e_fail "not installed: $f"
done
pass "installed into the user's programs folder: $(find "$programs" -type f | wc -l) files"
[[ -f "$shortcut" ]] || e2e_fail "no Start-menu shortcut"
pass "Start-menu shortcut"
[[ "$(reg_value "$uninstall_key" DisplayVersion)" == "$version" ]] ||
    e2e_fail "the uninstall entry does not give the version $version"
[[ "$(reg_value "$uninstall_key" Publisher)" == Orrimet ]] || e2e_fail "the uninstall entry has no publisher"
[[ "$(reg_value "$uninstall_key" DisplayIcon)" == *'\dunvari.exe,0' ]] || e2e_fail "the uninstall entry has no icon"
size=$(reg_value "$uninstall_key" EstimatedSize)
((size > 1000)) || e2e_fail "the uninstall entry's size is $size KB"
[[ "$(reg_value "$uninstall_key" QuietUninstallString)" == *'uninstall.exe" /S' ]] ||
    e2e_fail "the uninstall entry has no silent uninstall"
pass "uninstall entry: version $version, publisher, icon, $((size)) KB"

# Stored filters in Cyrillic, as a Russian user keeps them; reg import takes UTF-16LE with its
# byte order mark.
{
    printf '\xff\xfe'
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"Filters"="Тексты (*.txt)|*.txt|Все файлы (*.*)|*.*"\r\n' |
        iconv -f UTF-8 -t UTF-16LE
} >"$E2E_TMP/filters.reg"
"$DUNVARI_WINE" reg import "$(wine_path "$E2E_TMP/filters.reg")" >/dev/null 2>&1 || e2e_fail "the filters could not be stored"
start_and_close "$programs/dunvari.exe" "the installed program" "${DUNVARI_SCREENSHOT:-}"
has_key "$settings_key" || e2e_fail "the program did not create its settings key"
"$DUNVARI_WINE" reg add "$settings_key" /v Speed /d 57600 /f >/dev/null 2>&1

# A second install goes over the first, in place.
"$DUNVARI_WINE" "$setup" /S
"$DUNVARI_WINESERVER" -w
[[ -f "$programs/dunvari.exe" && -f "$programs/uninstall.exe" && -f "$shortcut" ]] ||
    e2e_fail "the second install left the program incomplete"
has_key "$uninstall_key" || e2e_fail "the second install left no uninstall entry"
start_and_close "$programs/dunvari.exe" "the program installed over itself"

# The silent uninstall copies itself to the temporary folder and returns at once.
"$DUNVARI_WINE" "$programs/uninstall.exe" /S
"$DUNVARI_WINESERVER" -w
[[ ! -e "$programs" ]] || e2e_fail "left after uninstalling: $(find "$programs" | head -5)"
[[ ! -e "$shortcut" ]] || e2e_fail "the shortcut is left after uninstalling"
! has_key "$uninstall_key" || e2e_fail "the uninstall entry is left after uninstalling"
[[ "$(reg_value "$settings_key" Speed)" == 57600 ]] || e2e_fail "uninstalling removed the user's settings"
pass "uninstalled: no file, shortcut or entry left; the settings kept"

# The user may ask for the settings to go too.
"$DUNVARI_WINE" "$setup" /S
"$DUNVARI_WINESERVER" -w
"$DUNVARI_WINE" "$programs/uninstall.exe" /S /REMOVESETTINGS
"$DUNVARI_WINESERVER" -w
[[ ! -e "$programs" ]] || e2e_fail "left after uninstalling with the settings"
! has_key 'HKCU\SOFTWARE\Orrimet\Dunvari' || e2e_fail "/REMOVESETTINGS left the settings key"
pass "uninstalled with /REMOVESETTINGS: the settings key removed too"

wine_stop "$E2E_TMP/wine"
# The project's own cache of the Windows Qt is the build's, not Wine's.
changed=$(find "$real_home" \( -path "$real_home/.cache/dunvari" -o -path "$repo" -o -path "$E2E_TMP" \) \
    -prune -o -newer "$stamp" -print 2>/dev/null | head -5)
[[ -z "$changed" ]] || e2e_fail "Wine wrote into the home folder: $changed"
pass "nothing written into $real_home"
