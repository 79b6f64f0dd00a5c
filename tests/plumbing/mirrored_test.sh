#!/bin/sh
# The two programs share no library: each folder builds and ships alone. The
# plumbing they have in common is kept as identical copies instead, listed
# here, the one place that names them. This check fails when a copy differs,
# so a change to one is made to the other on purpose.
#
# Usage: mirrored_test.sh SOURCE-DIR
set -u
root=${1:?usage: mirrored_test.sh SOURCE-DIR}

mirrored="
exit_status.h
write_all.h
write_all.cpp
block_size.h
reader.h
reader.cpp
byte_table.h
byte_buffer.h
byte_buffer.cpp
scan_status.h
scan_status.cpp
"

status=0
for file in $mirrored; do
    a=$root/factconv/$file
    b=$root/answerfilter/$file
    for copy in "$a" "$b"; do
        if [ ! -f "$copy" ]; then
            echo "mirrored: missing $copy" >&2
            status=1
        fi
    done
    if [ -f "$a" ] && [ -f "$b" ] && ! cmp -s "$a" "$b"; then
        echo "mirrored: factconv/$file and answerfilter/$file differ:" >&2
        diff -u "$a" "$b" >&2
        status=1
    fi
done
exit $status
