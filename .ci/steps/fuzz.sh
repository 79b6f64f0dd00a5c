#!/usr/bin/env bash
# Smoke run of the fuzz targets: about 30 s each, failing on any crash,
# sanitizer report or broken property.
set -euo pipefail
cd "$(dirname "$0")/../.."
FUZZ_SECONDS=${FUZZ_SECONDS:-30} bash fuzz/run.sh
