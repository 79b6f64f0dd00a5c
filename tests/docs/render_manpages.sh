#!/usr/bin/env bash
# Renders each manual page given as an argument the way a reader's man does
# and fails on any groff warning, on a missing section, or on a rendered
# line too wide for an 80-column terminal.
# Usage: render_manpages.sh PAGE...   Exits 77 (skipped) without groff.
set -euo pipefail

if ! command -v groff >/dev/null 2>&1; then
    echo "SKIPPED: groff is not installed (apt-get install groff-base)"
    exit 77
fi

status=0
for page in "$@"; do
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "FAIL: $page: groff warns:"
        echo "$warnings"
        status=1
    fi
    text=$(LC_ALL=C groff -man -Tascii -rLL=80n -P-cbou "$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
        if ! grep -qx "$section" <<<"$text"; then
            echo "FAIL: $page: no $section section"
            status=1
        fi
    done
    wide=$(awk 'length > 80' <<<"$text")
    if [ -n "$wide" ]; then
        echo "FAIL: $page: lines wider than 80 columns:"
        echo "$wide"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "PASS: $* render cleanly"
exit "$status"
