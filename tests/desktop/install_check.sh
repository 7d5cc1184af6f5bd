#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Linux build installs as a desktop expects: the programs in their folder and on the path, a valid
# desktop entry and its icon.   install_check.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 prefix=$2/prefix
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for file in bin/tessarin bin/tessarin-cli lib/tessarin/AutoCAD.Version lib/tessarin/tessarin-help.html \
    share/applications/tessarin.desktop share/icons/hicolor/scalable/apps/tessarin.svg; do
    [ -e "$prefix/$file" ] || { echo "FAIL: $file is not installed"; exit 1; }
done
"$prefix/bin/tessarin" --version | grep -qx "tessarin [0-9.]*" || { echo "FAIL: the installed tessarin"; exit 1; }
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/tessarin.desktop"
else
    echo "desktop-file-validate is not installed: the entry's syntax was not checked"
fi
echo "pass: installed with its desktop entry"
