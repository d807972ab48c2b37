#!/bin/sh
# reproducible_deb.sh SOURCE SCRATCH CMAKE CPACK [CMAKE OPTION...] - builds
# the programs of SOURCE twice, from nothing, in two build directories of
# different names and depths under SCRATCH, packages each with cpack, and
# requires the two .deb files to be the same byte for byte. On a difference
# it says which member and which files differ.
set -u
source=$1 scratch=$2 cmake=$3 cpack=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch/second"
one=$scratch/one two=$scratch/second/build
for build in "$one" "$two"; do
  { "$cmake" -S "$source" -B "$build" -DBUILD_TESTING=OFF "$@" &&
    "$cmake" --build "$build" -j 4 &&
    (cd "$build" && "$cpack" -G DEB); } >"$build.log" 2>&1 || {
    cat "$build.log"
    echo "FAIL: build in $build"
    exit 1
  }
done
set -- "$one"/qikpik_*.deb
first=$1
second=$two/$(basename "$first")
if cmp "$first" "$second"; then
  rm -rf "$scratch"
  exit 0
fi
echo "FAIL: two builds of one tree made different packages"
for deb in "$first" "$second"; do
  dir=$deb.d
  mkdir -p "$dir/control" "$dir/data"
  (cd "$dir" && ar x "$deb" && ls -l)
  dpkg-deb -e "$deb" "$dir/control"
  dpkg-deb -x "$deb" "$dir/data"
  dpkg-deb -c "$deb" >"$dir/list"
done
diff "$first.d/list" "$second.d/list"
diff -r "$first.d/control" "$second.d/control"
diff -r "$first.d/data" "$second.d/data"
exit 1
