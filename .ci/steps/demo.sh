#!/usr/bin/env bash
# The first run of a newcomer: `make demo` in a build folder of its own, with
# GoogleTest made unfindable, must build the two programs and nothing else
# and run every example.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="build-demo"
rm -rf "$build"
make demo BUILD="$build" CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON

# What was built: executables under the build folder, CMake's own probes aside.
built=$(find "$build" -path "$build/CMakeFiles" -prune -o -type f -perm -u+x -print |
        sed "s|^$build/||" | LC_ALL=C sort)
expected='answerfilter/answerfilter
factconv/factconv'
if [ "$built" != "$expected" ]; then
    echo "demo: make demo built other executables than the two programs:" >&2
    diff <(echo "$expected") <(echo "$built") >&2 || true
    exit 1
fi
echo "demo: built the two programs alone, without GoogleTest"
