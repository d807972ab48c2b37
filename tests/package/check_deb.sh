#!/bin/sh
# check_deb.sh CPACK CONFIG SCRATCH STATIC HARDENING - builds the Debian
# package from the build's CPack configuration into SCRATCH and holds its
# file list, control fields and contents to what the package must be.
# STATIC: ON when the programs carry their C++ runtime and terminfo library;
# HARDENING: ON when they are built with Debian's hardening flags.
set -u
cpack=$1 config=$2 scratch=$3 static=$4 hardening=$5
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
set -- "$scratch"/qikpik_1.1.0-1_*.deb
[ -f "$1" ] || {
  ls "$scratch"
  echo "FAIL: no qikpik_1.1.0-1_ARCH.deb"
  exit 1
}
deb=$1
arch=$(dpkg --print-architecture)
[ "$deb" = "$scratch/qikpik_1.1.0-1_$arch.deb" ] || fail "file name $deb"

# Modes and paths, in the order dpkg-deb lists them.
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$scratch/files"
cat >"$scratch/files.expected" <<'LIST'
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
-rwxr-xr-x ./usr/bin/menu
-rwxr-xr-x ./usr/bin/piksmith
-rwxr-xr-x ./usr/bin/qikpik
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/bash-completion/
drwxr-xr-x ./usr/share/bash-completion/completions/
-rw-r--r-- ./usr/share/bash-completion/completions/menu
-rw-r--r-- ./usr/share/bash-completion/completions/piksmith
-rw-r--r-- ./usr/share/bash-completion/completions/qikpik
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/qikpik/
-rw-r--r-- ./usr/share/doc/qikpik/changelog.Debian.gz
-rw-r--r-- ./usr/share/doc/qikpik/copyright
drwxr-xr-x ./usr/share/doc/qikpik/examples/
-rw-r--r-- ./usr/share/doc/qikpik/examples/demo.MDF
-rw-r--r-- ./usr/share/doc/qikpik/examples/second.MDF
drwxr-xr-x ./usr/share/lintian/
drwxr-xr-x ./usr/share/lintian/overrides/
-rw-r--r-- ./usr/share/lintian/overrides/qikpik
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
expect_field Version 1.1.0-1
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
printf '%s\n' "$description" | awk 'length > 80' | grep . && fail "Description lines over 80 columns"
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
  readelf -S "$root/usr/bin/$program" | grep -Eq '\.(symtab|debug_info|comment)' &&
    fail "$program is not stripped of symbols, debug information and .comment"
  if [ "$hardening" = ON ]; then
    # PIE, relocations all resolved at start (bind now) and then read-only.
    readelf -h "$root/usr/bin/$program" | grep -q 'Type: *DYN' || fail "$program is no PIE"
    readelf -d "$root/usr/bin/$program" | grep -q 'FLAGS_1.*NOW.*PIE' ||
      fail "$program is not linked with -z now -pie"
    readelf -l "$root/usr/bin/$program" | grep -q GNU_RELRO || fail "$program has no RELRO"
    readelf -W --dyn-syms "$root/usr/bin/$program" | grep -q __stack_chk_fail ||
      fail "$program has no stack protector"
    readelf -W --dyn-syms "$root/usr/bin/$program" | grep -q '__[a-z]*printf_chk' ||
      fail "$program calls no fortified function"
  fi
  "$root/usr/bin/$program" --version | head -n 1 | grep -qx "$program 1.1.0" ||
    fail "$program --version"
done
for page in man1/qikpik.1 man1/piksmith.1 man1/menu.1 man5/qikpik.5; do
  gzip -dc "$root/usr/share/man/$page.gz" | head -n 1 | grep -q '^\.TH ' ||
    fail "$page.gz is no gzipped page"
done
# Every gzip member without the name and time of its input (gzip -n): the
# flags byte and the four time bytes after the magic and method are zero.
for gz in $(cd "$root" && find . -name '*.gz' | sort); do
  header=$(od -An -tx1 -j3 -N5 "$root/$gz" | tr -d ' \n')
  [ "$header" = 0000000000 ] || fail "$gz keeps a name or time: $header"
done
doc=$root/usr/share/doc/qikpik
gzip -dc "$doc/changelog.Debian.gz" | head -n 1 |
  grep -qx 'qikpik (1.1.0-1) unstable; urgency=medium' || fail "changelog.Debian.gz"
# The machine-readable copyright file, its licence paragraph LICENSE's text.
copyright=$doc/copyright
head -n 1 "$copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: no DEP-5 Format line"
grep -qx 'Upstream-Contact: The QikPik developers <qikpik@users.invalid>' "$copyright" ||
  fail "copyright: Upstream-Contact"
grep -qx 'Files: \*' "$copyright" || fail "copyright: no Files: *"
grep -qx 'Copyright: 2026 The QikPik developers' "$copyright" || fail "copyright: Copyright"
sed -n '/^License: Expat$/,$p' "$copyright" | sed '1d; s/^ //; s/^\.$//' >"$scratch/license"
sed -n '/^Permission is hereby granted/,$p' "$(dirname "$0")/../../LICENSE" |
  cmp -s - "$scratch/license" || fail "copyright: the Expat paragraph is not LICENSE's text"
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
