#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed game from
# elsewhere: it must find its own assets (the catalogue) without being told.
#   installed_game_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/slidewise-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -f "$prefix/share/slidewise/assets/puzzles/catalogue.json"
test -x "$prefix/bin/slidewise-puzzle"
mkdir "$prefix/home" "$prefix/elsewhere"
cd "$prefix/elsewhere"
status=0
for attempt in 0 1 2; do
  display=$(( 500 + ($$ * 17 + attempt * 1009) % 20000 ))
  env -u SLIDEWISE_ASSETS_DIR -u SLIDEWISE_DATA_DIR -u XDG_DATA_HOME HOME="$prefix/home" \
    LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -n "$display" -s '-screen 0 640x480x24' \
    "$prefix/bin/slidewise" --screenshot "$prefix/shot.png" --size 320x240 2>"$prefix/stderr.txt" \
    && status=0 || status=$?
  grep -q "xvfb-run: error" "$prefix/stderr.txt" || break
done
if [ "$status" -ne 0 ] || [ ! -s "$prefix/shot.png" ]; then
  echo "the installed game failed (exit $status):" >&2
  cat "$prefix/stderr.txt" >&2
  exit 1
fi
