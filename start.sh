#!/bin/sh
# Sets everything up (packages, build, tool distribution) and starts the window.
set -eu
cd "$(dirname "$0")"
tools/setup.sh
# Chromium (Qt WebEngine) refuses to run as root inside its sandbox; a root session
# (containers, CI machines) gets the switch here, a normal user keeps the sandbox.
if [ "$(id -u)" = 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/bin/belegwart "$@"
