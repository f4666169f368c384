#!/usr/bin/env bash
# Installs what is missing, builds, and launches Quorbook on the default data folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
scripts/deps.sh
# Only what the window needs: the program, the data tool and the help topics (./test.sh builds the
# tests and benchmarks).
scripts/build.sh quorbook quordata quor_help

data="${XDG_DATA_HOME:-$HOME/.local/share}/Quorbook"
ini="build/bin/QuorConnect.ini"
if [ ! -f "$data/Control.ADT" ]; then
    build/bin/quordata create "$data"
fi
if [ ! -f "$ini" ]; then
    printf '[Connect]\nDataDir=%s\n' "$data" > "$ini"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting Quorbook under Xvfb on :99" >&2
    Xvfb :99 -screen 0 1600x1000x24 >/dev/null 2>&1 &
    export DISPLAY=:99
    sleep 1
fi
exec build/bin/quorbook
