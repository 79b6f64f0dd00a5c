#!/usr/bin/env bash
# Smoke run of the benchmark harness on its smallest inputs: fails when the
# harness breaks or a program's output fails its check, never on a timing.
set -euo pipefail
cd "$(dirname "$0")/../.."
make bench-quick
