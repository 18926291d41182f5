#!/usr/bin/env bash
# The 26 fixed time-zone offsets must keep every text and sample they give.
# Runs selwick-cli day and samples (monthly and intraday) for a table of dates
# and all 26 offsets over small event files built from moon.sql and planets.sql,
# and compares the SHA-256 of each output with fixed_offsets.sha256.
#   fixed_offsets.sh SELWICK_CLI            check; names every case that differs
#   fixed_offsets.sh SELWICK_CLI --write    write the digests afresh
set -euo pipefail
# Any other command that fails stops the test with its text and status, not silently.
trap 'status=$?; echo "fixed_offsets.sh: line $LINENO: \"$BASH_COMMAND\" failed with exit status $status" >&2' ERR
here="$(cd "$(dirname "$0")" && pwd)"
cli="$1"
mode="${2:-check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sqlite3 "$work/moon.db" < "$here/moon.sql"
sqlite3 "$work/planets.db" < "$here/planets.sql"

dates=(1900-01-01 1960-02-29 2000-01-20 2010-03-28 2010-03-30 2010-10-31 2011-12-30
       2016-11-14 2022-10-30 2029-11-04 2100-12-31)
offsets=(-12 -11 -10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 5.5 6 7 8 9 10 11 12)
for d in "${dates[@]}"; do
  for tz in "${offsets[@]}"; do
    for verb in day samples; do
      for mode_flag in "" --intraday; do
        # A command that fails ends the test with its name and status; a digest of
        # its partial output would only show up as a difference, or not at all.
        status=0
        "$cli" "$verb" --date "$d" --tz "$tz" --data "$work" $mode_flag > "$work/output" || status=$?
        if [ "$status" -ne 0 ]; then
          echo "fixed_offsets.sh: command failed with exit status $status:" \
               "$cli $verb --date $d --tz $tz --data $work $mode_flag" >&2
          exit 1
        fi
        digest=$(sha256sum < "$work/output" | cut -c1-64)
        echo "$verb $d $tz ${mode_flag:-monthly} $digest"
      done
    done
  done
done > "$work/actual"

if [ "$mode" = --write ]; then
  cp "$work/actual" "$here/fixed_offsets.sha256"
  echo "wrote $(wc -l < "$work/actual") digests"
  exit 0
fi
if ! diff <(cut -d' ' -f1-5 "$here/fixed_offsets.sha256") <(cut -d' ' -f1-5 "$work/actual") > "$work/diff"; then
  echo "outputs that differ from before (verb date offset mode digest):"
  grep '^[<>]' "$work/diff" | head -40
  exit 1
fi
echo "all $(wc -l < "$work/actual") outputs of the 26 fixed offsets are unchanged"
