#!/bin/sh
# Sets everything up (packages, build, tool distribution) and starts the window.
set -eu
cd "$(dirname "$0")"
tools/setup.sh
exec build/bin/belegwart "$@"
