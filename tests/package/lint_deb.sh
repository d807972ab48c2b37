#!/bin/sh
# lint_deb.sh CPACK CONFIG SCRATCH - builds the Debian package from the
# build's CPack configuration into SCRATCH and runs lintian on it with every
# tag shown (info and pedantic too); any error (E:) or warning (W:) fails.
set -u
cpack=$1 config=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB --config "$config" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  exit 1
}
set -- "$scratch"/qikpik_*.deb
[ -f "$1" ] || {
  ls "$scratch"
  echo "FAIL: cpack made no qikpik_*.deb"
  exit 1
}
# lintian warns on stderr that it runs as root; that line is no finding.
lintian -I --pedantic --fail-on error,warning "$1" >"$scratch/lintian.out" \
  2>"$scratch/lintian.err"
status=$?
cat "$scratch/lintian.out"
grep -v 'running with root privileges' "$scratch/lintian.err"
# 2 is lintian's answer to an error or warning, 1 its own failure to run.
if [ "$status" -eq 1 ] || [ "$status" -gt 2 ]; then
  echo "FAIL: lintian could not check the package (status $status)"
  exit 1
fi
if grep -E '^[EW]: ' "$scratch/lintian.out" >"$scratch/findings" || [ "$status" -eq 2 ]; then
  echo "FAIL: lintian reports errors or warnings:"
  cat "$scratch/findings"
  exit 1
fi
rm -rf "$scratch"
exit 0
