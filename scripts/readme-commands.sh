#!/usr/bin/env bash
# Prints the commands that a section of the README gives in its sh blocks,
# one a line, so that a check can run them as a newcomer would.
#   scripts/readme-commands.sh "Setting up a board" [OPTIONS]
# Options replace what the README names on an installed system, and
# nothing else:
#   --board DIR      /srv/bbs becomes DIR
#   --examples DIR   /usr/share/doc/tolvane/examples becomes DIR
#   --without-sudo   "sudo -u door " is left out
#   --only PREFIX    only the commands that begin with PREFIX
set -euo pipefail
readme=$(cd "$(dirname "$0")/.." && pwd)/README.md
section=$1
shift
board="" examples="" sudo=keep only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --board) board=$2; shift 2 ;;
    --examples) examples=$2; shift 2 ;;
    --without-sudo) sudo=drop; shift ;;
    --only) only=$2; shift 2 ;;
    *) echo "readme-commands.sh: unknown option $1" >&2; exit 64 ;;
  esac
done

commands=$(awk -v section="## $section" '
  $0 == section { inside = 1; next }
  inside && /^## / { exit }
  inside && /^ *```sh$/ { block = 1; next }
  block && /^ *```$/ { block = 0; next }
  block { sub(/^ +/, ""); print }
' "$readme")
[ -n "$commands" ] || { echo "readme-commands.sh: no sh block under \"## $section\"" >&2; exit 1; }

while IFS= read -r line; do
  [ -n "$board" ] && line=${line//\/srv\/bbs/$board}
  [ -n "$examples" ] && line=${line//\/usr\/share\/doc\/tolvane\/examples/$examples}
  [ "$sudo" = drop ] && line=${line//sudo -u door /}
  [ -z "$only" ] || [[ "$line" == "$only"* ]] || continue
  printf '%s\n' "$line"
done <<<"$commands"
