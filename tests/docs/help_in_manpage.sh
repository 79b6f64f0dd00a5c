#!/usr/bin/env bash
# Checks a program's --help against its manual page: the help fits on one
# 24-line screen and every option or word it lists (the first field of each
# indented line) is in the page too, so the two cannot drift apart.
# Usage: help_in_manpage.sh PROGRAM PAGE   Exits 77 (skipped) without groff.
set -euo pipefail

if ! command -v groff >/dev/null 2>&1; then
    echo "SKIPPED: groff is not installed (apt-get install groff-base)"
    exit 77
fi
program=$1 page=$2
help=$("$program" --help)
page_text=$(LC_ALL=C groff -man -Tascii -P-cbou "$page" 2>/dev/null)
status=0

lines=$(wc -l <<<"$help")
if [ "$lines" -gt 24 ]; then
    echo "FAIL: $program --help has $lines lines, more than one screen"
    status=1
fi
while read -r first _; do
    first=${first%,}
    if ! grep -qF -- "$first" <<<"$page_text"; then
        echo "FAIL: $page does not mention '$first' from $program --help"
        status=1
    fi
done < <(grep '^  ' <<<"$help")
[ "$status" -eq 0 ] && echo "PASS: $program --help and $page agree"
exit "$status"
