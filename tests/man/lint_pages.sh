#!/bin/sh
# lint_pages.sh MANDOC PAGE... - every page passes mandoc's lint without a
# single message, style remarks included.
mandoc=$1
shift
status=0
for page; do
  if ! report=$("$mandoc" -Tlint -W style "$page" 2>&1) || [ -n "$report" ]; then
    printf '%s\n' "$report"
    [ -n "$report" ] || echo "$page: mandoc failed"
    status=1
  fi
done
exit $status
