#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/app/TQExcel" ]; then
  exec "$BUILD_DIR/app/TQExcel" "$@"
fi
echo "There is no program to start yet: the desktop application has not been built in this version."
