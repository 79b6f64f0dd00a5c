#!/usr/bin/env bash
# Builds the Debian package and checks that it holds the two programs and
# their manual pages, and nothing it should not.
set -euo pipefail
cd "$(dirname "$0")/../.."

make package
shopt -s nullglob
debs=(build/factbridge_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "package: expected one build/factbridge_*.deb, found ${#debs[@]}" >&2
    exit 1
fi
deb=${debs[0]}

listing=$(dpkg-deb -c "$deb")
echo "$listing"
# The regular files in the package, as ./path, sorted.
files=$(awk '$1 ~ /^-/ { print $NF }' <<<"$listing" | LC_ALL=C sort)
expected='./usr/bin/answerfilter
./usr/bin/factconv
./usr/share/man/man1/answerfilter.1
./usr/share/man/man1/factconv.1'
if [ "$files" != "$expected" ]; then
    echo "package: $deb holds the wrong files:" >&2
    diff <(echo "$expected") <(echo "$files") >&2 || true
    exit 1
fi
for program in factconv answerfilter; do
    if ! grep -q "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$listing"; then
        echo "package: $program is not installed executable" >&2
        exit 1
    fi
done
# The packaged programs run from where the package puts them.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in factconv answerfilter; do
    "$root/usr/bin/$program" --version
done
dpkg-deb -f "$deb" Package Version Section Depends
echo "package: $deb holds the two programs and their manual pages"
