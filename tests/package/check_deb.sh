#!/bin/sh
# check_deb.sh CPACK CONFIG SCRATCH STATIC - builds the Debian package from
# the build's CPack configuration into SCRATCH and holds its file list,
# control fields and contents to what the package must be. STATIC: ON when
# the programs carry their C++ runtime and terminfo library.
set -u
cpack=$1 config=$2 scratch=$3 static=$4
rm -rf "$scratch"
mkdir -p "$scratch"
fail() {
  echo "FAIL: $*"
  failed=1
}
failed=0

"$cpack" -G DEB --config "$config" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  exit 1
}
set -- "$scratch"/qikpik_1.1.0_*.deb
[ -f "$1" ] || {
  ls "$scratch"
  echo "FAIL: no qikpik_1.1.0_ARCH.deb"
  exit 1
}
deb=$1
arch=$(dpkg --print-architecture)
[ "$deb" = "$scratch/qikpik_1.1.0_$arch.deb" ] || fail "file name $deb"

# Modes and paths, in the order dpkg-deb lists them.
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$scratch/files"
cat >"$scratch/files.expected" <<'LIST'
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
-rwxr-xr-x ./usr/bin/menu
-rwxr-xr-x ./usr/bin/piksmith
-rwxr-xr-x ./usr/bin/qikpik
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/qikpik/
-rw-r--r-- ./usr/share/doc/qikpik/LICENSE
drwxr-xr-x ./usr/share/doc/qikpik/examples/
-rw-r--r-- ./usr/share/doc/qikpik/examples/demo.MDF
-rw-r--r-- ./usr/share/doc/qikpik/examples/second.MDF
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/menu.1.gz
-rw-r--r-- ./usr/share/man/man1/piksmith.1.gz
-rw-r--r-- ./usr/share/man/man1/qikpik.1.gz
drwxr-xr-x ./usr/share/man/man5/
-rw-r--r-- ./usr/share/man/man5/qikpik.5.gz
LIST
diff -u "$scratch/files.expected" "$scratch/files" || fail "file list"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print }' | grep . && fail "files not owned by root"

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  got=$(field "$1")
  [ "$got" = "$2" ] || fail "$1: '$got', expected '$2'"
}
expect_field Package qikpik
expect_field Version 1.1.0
expect_field Architecture "$arch"
expect_field Section utils
expect_field Priority optional
expect_field Maintainer "The QikPik developers <qikpik@users.invalid>"
description=$(field Description)
[ "$(printf '%s\n' "$description" | head -n 1)" = \
  "menu shell for text terminals, with its menu editor" ] || fail "Description: $description"
printf '%s\n' "$description" | grep -q '^ qikpik shows a menu definition file' ||
  fail "no long description: $description"
printf '%s\n' "$description" | grep -q ';' && fail "a list separator in: $description"
depends=$(field Depends)
if [ "$static" = ON ]; then
  # Only the C library is shared.
  printf '%s\n' "$depends" | grep -Eq '^libc6 \(>= [0-9.]+\)$' || fail "Depends: '$depends'"
else
  for lib in libc6 libstdc++6 libtinfo6; do
    printf '%s\n' "$depends" | grep -q "$lib" || fail "Depends lacks $lib: '$depends'"
  done
fi

# The contents: programs stripped, pages gzipped roff, the menu script
# finding the qikpik beside it.
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
for program in qikpik piksmith; do
  readelf -S "$root/usr/bin/$program" | grep -Eq '\.(symtab|debug_info)' &&
    fail "$program is not stripped"
  "$root/usr/bin/$program" --version | head -n 1 | grep -qx "$program 1.1.0" ||
    fail "$program --version"
done
for page in man1/qikpik.1 man1/piksmith.1 man1/menu.1 man5/qikpik.5; do
  gzip -dc "$root/usr/share/man/$page.gz" | head -n 1 | grep -q '^\.TH ' ||
    fail "$page.gz is no gzipped page"
done
cmp -s "$root/usr/share/doc/qikpik/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "LICENSE"
# Without a usable terminal qikpik refuses with its own message: the menu
# reached it.
out=$(cd "$scratch" && TERM=dumb "$root/usr/bin/menu" nothing 2>&1 </dev/null)
status=$?
[ "$status" -eq 1 ] || fail "menu ran no qikpik beside it: status $status: $out"
case $out in
  qikpik:*) ;;
  *) fail "menu: '$out'" ;;
esac

[ "$failed" -eq 0 ] && rm -rf "$scratch"
exit "$failed"
