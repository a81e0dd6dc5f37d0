#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop expects of it.
# Usage: e2e_install.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d "${TMPDIR:-/tmp}/dunvari-install.XXXXXX")
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
for f in usr/bin/dunvari \
    usr/share/applications/com.orrimet.Dunvari.desktop \
    usr/share/icons/hicolor/scalable/apps/dunvari.svg \
    usr/share/metainfo/com.orrimet.Dunvari.metainfo.xml; do
    [[ -f "$root/$f" ]] || { echo "FAIL: not installed: /$f" >&2; exit 1; }
done
[[ -x "$root/usr/bin/dunvari" ]] || { echo "FAIL: /usr/bin/dunvari is not executable" >&2; exit 1; }

desktop-file-validate "$root/usr/share/applications/com.orrimet.Dunvari.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.orrimet.Dunvari.metainfo.xml"
grep -q '<release version="1.0.0.21"' "$root/usr/share/metainfo/com.orrimet.Dunvari.metainfo.xml" ||
    { echo "FAIL: the metainfo lacks the release 1.0.0.21" >&2; exit 1; }
echo PASS
