#!/bin/bash
# completion_test.sh COMPLETIONS SCRATCH - loads each program's bash
# completion file from COMPLETIONS into a clean bash, as bash-completion does
# when the program is first completed, and holds what completes for a table
# of command lines in a directory with a.MDF, c.mdf, b.txt and sub/d.MDF.
set -u
completions=$(cd "$1" && pwd) scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/sub" "$scratch/two words"
touch "$scratch/a.MDF" "$scratch/c.mdf" "$scratch/b.txt" "$scratch/sub/d.MDF" \
  "$scratch/sub/e.txt"
failed=0

# complete FILE WORD... - what bash offers for the last WORD (the one being
# completed) of the command line WORD..., one per line, sorted. Words are
# as readline splits them: "--batch-dir=/t" is "--batch-dir" "=" "/t".
complete_line() {
  local file=$1
  shift
  (
    cd "$scratch" || exit 1
    bash --norc --noprofile -c '
      . "$1" || exit 1
      shift
      spec=$(complete -p "$1") || exit 1
      function=${spec##*-F }
      function=${function%% *}
      COMP_WORDS=("$@")
      COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"
      COMP_POINT=${#COMP_LINE}
      "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort
    ' bash "$completions/$file" "$@"
  )
}

# file | command line, its words split at "^" | the offers, space-separated
while IFS='|' read -r file line expected; do
  [ -n "$file" ] || continue
  IFS='^' read -r -a words <<<"$line"
  # read drops an empty last field: the word being completed is empty
  [[ $line == *^ ]] && words+=("")
  got=$(complete_line "$file" "${words[@]}" | tr '\n' ' ')
  got=${got% }
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file: '${words[*]}': got '$got', expected '$expected'"
    failed=1
  fi
done <<'CASES'
qikpik|qikpik^--he|--help
qikpik|qikpik^--v|--version
qikpik|qikpik^--ch|--check
qikpik|qikpik^--b|--batch-dir=
qikpik|qikpik^--r|--restricted --restricted=
qikpik|qikpik^|a.MDF c.mdf sub two words
qikpik|qikpik^s|sub
qikpik|qikpik^sub/|sub/d.MDF
qikpik|qikpik^--check^-q^|a.MDF c.mdf sub two words
qikpik|qikpik^--batch-dir^=^|sub two words
qikpik|qikpik^--batch-dir^=^s|sub
qikpik|qikpik^--batch-dir^t|two words
qikpik|qikpik^--restricted^=^su|sub
qikpik|qikpik^--batch-dir^=^sub^--ch|--check
qikpik|qikpik^--batch-dir^sub^--ch|--check
qikpik|qikpik^a.MDF^--ch|--check
qikpik|qikpik^--bat^s|sub
qikpik|qikpik^--bat^sub^--ch|--check
qikpik|qikpik^--r^=^su|sub
qikpik|qikpik^--batch-dir^--^--he|--help
qikpik|qikpik^--^--he|
qikpik|qikpik^--^|a.MDF c.mdf sub two words
piksmith|piksmith^--|--help --version
piksmith|piksmith^|a.MDF c.mdf sub two words
piksmith|piksmith^a.MDF^--h|--help
piksmith|piksmith^--^--h|
menu|menu^--|--help --restricted --version
menu|menu^--restricted^|a.MDF c.mdf sub two words
menu|menu^--restricted^--h|--help
menu|menu^c|c.mdf
menu|menu^a.MDF^--r|--restricted
menu|menu^--^--r|
CASES

# With readline not splitting at '=', the value keeps its option in front.
got=$(COMP_WORDBREAKS=' ' complete_line qikpik qikpik --batch-dir=s)
[ "$got" = "--batch-dir=sub" ] || {
  echo "FAIL: qikpik --batch-dir=s as one word: got '$got'"
  failed=1
}

[ "$failed" -eq 0 ] && rm -rf "$scratch"
exit "$failed"
