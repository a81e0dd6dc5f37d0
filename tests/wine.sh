#!/usr/bin/env bash
# One Wine set-up for every Windows program the project runs: a throw-away prefix and a home of
# its own in one folder, no console noise, no menu builder, no Mono or Gecko installer. Wine links
# a prefix's Desktop and Documents to $HOME and writes desktop entries and icons under it, so the
# real home is never given to Wine.
#
# Sourced: wine_env FOLDER exports the environment; wine_boot FOLDER [null] makes the prefix, its
# windows on the X display or, with null, on none; wine_stop FOLDER ends its processes. Run as a
# script:
#   wine.sh start FOLDER          makes the prefix without a display (CTest's fixture set-up)
#   wine.sh stop FOLDER           ends its processes and removes the folder (fixture clean-up)
#   wine.sh run FOLDER EXE ARG... runs a test program; a Qt Test suite's results go through a
#                                 file, as Wine gives a program with redirected output no console

DUNVARI_WINE=${DUNVARI_WINE:-/usr/lib/wine/wine64}
DUNVARI_WINESERVER=${DUNVARI_WINESERVER:-/usr/lib/wine/wineserver}

wine_env() {
    local folder=$1
    mkdir -p "$folder/home"
    export WINEPREFIX=$folder/prefix WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    export HOME=$folder/home XDG_CONFIG_HOME=$folder/home/.config XDG_DATA_HOME=$folder/home/.local/share
    export XDG_CACHE_HOME=$folder/home/.cache
}

# Where the Windows side sees a Linux path: Wine's drive Z: is the root.
wine_path() { echo "Z:${1//\//\\}"; }

# Wine's own faces (Tahoma, which its "MS Shell Dlg" stands for, among them) come with
# fonts-wine, but this Wine does not load them from its data folder: without a copy in the
# prefix, the window's face resolves to whatever other face the system has, a serif one here.
DUNVARI_WINE_FONTS=${DUNVARI_WINE_FONTS:-/usr/share/wine/fonts}

wine_boot() {
    wine_env "$1"
    "$DUNVARI_WINE" wineboot -i >/dev/null 2>&1
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp "$DUNVARI_WINE_FONTS"/*.ttf "$fonts/"
    # The offscreen test suites need no X server when Wine's own windows go nowhere.
    if [[ "${2:-}" == null ]]; then
        "$DUNVARI_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    fi
    "$DUNVARI_WINESERVER" -w
}

wine_stop() {
    wine_env "$1"
    "$DUNVARI_WINESERVER" -k 2>/dev/null || true
    "$DUNVARI_WINESERVER" -w 2>/dev/null || true
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    command=$1 folder=$2
    shift 2
    case $command in
    start)
        wine_stop "$folder"
        rm -rf "$folder"
        wine_boot "$folder" null
        ;;
    stop)
        wine_stop "$folder"
        rm -rf "$folder"
        ;;
    run)
        wine_env "$folder"
        exe=$1
        shift
        if [[ "${DUNVARI_QTEST:-}" == 1 ]]; then
            results=$(mktemp "$folder/results.XXXXXX")
            status=0
            "$DUNVARI_WINE" "$exe" "$@" -o "$(wine_path "$results"),txt" || status=$?
            tr -d '\r' <"$results"
            rm -f "$results"
            exit "$status"
        fi
        exec "$DUNVARI_WINE" "$exe" "$@"
        ;;
    *)
        echo "usage: wine.sh start|stop|run FOLDER ..." >&2
        exit 2
        ;;
    esac
fi
