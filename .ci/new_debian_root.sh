#!/usr/bin/env bash
# CI: on a new, minimal Debian 12 root, the README's Prerequisites command and then both lines of
# its Quick start, taken from the README as it stands, so that this fails when the README does.
# Needs root, mmdebstrap and the host's apt sources, which the new root is made from.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "new Debian root: $*" >&2; exit 1; }

# The lines of the first code block under a README heading.
readme_block() {
  awk -v heading="## $1" '
    $0 == heading { inside = 1; next }
    inside && /^## / { exit }
    inside && /^```/ { if (block) exit; block = 1; next }
    block { print }' README.md
}
prerequisites=$(readme_block Prerequisites)
mapfile -t quick_start < <(readme_block "Quick start")
[ -n "$prerequisites" ] && [ "$(wc -l <<<"$prerequisites")" -eq 1 ] \
  || fail "the README's Prerequisites has no one-line command: '$prerequisites'"
[[ $prerequisites == *"apt-get install "* ]] || fail "the Prerequisites command installs nothing: $prerequisites"
[ ${#quick_start[@]} -eq 2 ] || fail "the README's Quick start has ${#quick_start[@]} lines, not 2"

# The new root gets its packages from where the host's apt gets them. mmdebstrap would read a
# sources list from standard input when that is no terminal, so the sources are always named.
eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f sourceparts Dir::Etc::sourceparts/d)"
sources=()
[ -s "$sourcelist" ] && sources+=("$sourcelist")
for file in "$sourceparts"/*.list "$sourceparts"/*.sources; do [ -s "$file" ] && sources+=("$file"); done
[ ${#sources[@]} -gt 0 ] || fail "the host's apt has no sources in $sourcelist or $sourceparts"

work=$(mktemp -d)
root=$work/root
mounts=("$root/proc" "$root/dev" "$root/dev/pts")
clean_up() {
  local mounted=0
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    if mountpoint -q "${mounts[i]}"; then umount "${mounts[i]}" || mounted=1; fi
  done
  # Never remove the root while the host's /dev is still bound into it.
  if [ $mounted = 0 ]; then rm -rf --one-file-system "$work"; else echo "left mounted: $work" >&2; fi
}
trap clean_up EXIT

started=$SECONDS
mmdebstrap --variant=apt --quiet bookworm "$root" "${sources[@]}" </dev/null
made=$SECONDS
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

# The tree as it is checked out, where a new user would have cloned it.
mkdir "$root/root/toggle-solver"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$root/root/toggle-solver"

in_root() { # command, run by a login shell's plain environment in the source tree
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    chroot "$root" /bin/bash -c "cd /root/toggle-solver && $1"
}

echo "== Prerequisites: $prerequisites"
# apt asks before it installs; the answer is typed as a user would.
(yes || true) | in_root "$prerequisites"
installed=$SECONDS

echo "== Quick start, first line, answering the dialogue: ${quick_start[0]}"
dialogue=$(printf '0\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n' | in_root "${quick_start[0]}")
grep -q $'^the answer is\r$' <<<"$dialogue" && grep -q $'^1 3 5 7 9 \r$' <<<"$dialogue" \
  && grep -q $'^Vendrix chu pin\r$' <<<"$dialogue" || { echo "$dialogue"; fail "the dialogue did not give the answer"; }
echo "the dialogue answered 1 3 5 7 9"

echo "== Quick start, second line: ${quick_start[1]}"
in_root "${quick_start[1]}" </dev/null
echo "new Debian root: made in $((made - started))s, prerequisites in $((installed - made))s," \
  "both Quick start lines in $((SECONDS - installed))s, $((SECONDS - started))s in all"
