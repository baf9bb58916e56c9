#!/bin/sh
# Checks every link of the help books and every context map entry.
cd "$(dirname "$0")" || exit 1
fail=0
for f in */*.html; do
  d=$(dirname "$f")
  for h in $(grep -o -i 'href="[^"]*"\|src="[^"]*"' "$f" | sed 's/^[a-zA-Z]*="//; s/"$//'); do
    case "$h" in
      *:*|/*) echo "ABSOLUTE: $f -> $h"; fail=1; continue;;
    esac
    t="$d/${h%%#*}"
    [ -f "$t" ] || { echo "BROKEN: $f -> $h"; fail=1; }
  done
  [ "$(basename "$f")" = index.html ] || grep -q 'href="index.html"' "$f" || { echo "NO BACK LINK: $f"; fail=1; }
  grep -qi '<script' "$f" && { echo "SCRIPT: $f"; fail=1; }
done
for m in */context.map; do
  d=$(dirname "$m")
  grep -v '^#' "$m" | grep -v '^$' | while IFS='=' read -r n p; do
    case "$n" in *[!0-9]*|'') echo "BAD NUMBER: $m: $n"; exit 1;; esac
    [ -f "$d/$p" ] || { echo "MAP BROKEN: $m: $n=$p"; exit 1; }
  done || fail=1
done
# pages nothing links to
for f in */*.html; do
  b=$(basename "$f"); d=$(dirname "$f")
  [ "$b" = index.html ] && continue
  grep -l -e "href=\"$b\"" -e "href=\"../$d/$b\"" */*.html | grep -v "^$f$" >/dev/null || { echo "ORPHAN: $f"; fail=1; }
done
[ $fail = 0 ] && echo "all links and maps OK"
exit $fail
