#!/bin/sh
# Packs the build twice, a second apart and with the installed files' times changed between,
# with SOURCE_DATE_EPOCH set as `make package` sets it, and checks that both .deb files are
# the same bytes and carry the project's version.
# Usage: reproducible.sh BUILD-DIR VERSION. Exits 77 (skipped) without dpkg-deb.
build=$1 version=$2
if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "dpkg-deb is not installed (Debian package dpkg): skipped"
    exit 77
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1766000000
pack() {
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/$1" >"$work/$1.log" 2>&1 ||
        { cat "$work/$1.log"; echo "cpack failed"; exit 1; }
    ls "$work/$1"/*.deb
}
first=$(pack one) || exit 1
sleep 1
touch "$build/app/skiftora" "$build/packaging/skiftora.1.gz"
second=$(pack two) || exit 1
if ! cmp "$first" "$second"; then
    echo "two packs of one build differ"
    exit 1
fi
packed=$(dpkg-deb -f "$first" Version)
if [ "$packed" != "$version" ]; then
    echo "the package is version $packed, the project $version"
    exit 1
fi
echo "two packs of version $packed: the same $(wc -c <"$first") bytes"
