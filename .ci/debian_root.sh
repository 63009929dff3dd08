# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Sourced by the CI scripts that work in a new Debian root. new_root SUITE makes one with
# mmdebstrap in a temporary directory: $root, inside $work, from the host's apt sources for that
# suite ($sources), with /proc, /dev and /dev/pts mounted, and it is all removed when the script
# exits. Needs root, mmdebstrap, and a fail function of the caller's.

clean_up() {
  local mounted=0
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    if mountpoint -q "${mounts[i]}"; then umount "${mounts[i]}" || mounted=1; fi
  done
  # Never remove the root while the host's /dev is still bound into it.
  if [ $mounted = 0 ]; then rm -rf --one-file-system "$work"; else echo "left mounted: $work" >&2; fi
}

new_root() { # suite
  work=$(mktemp -d)
  root=$work/root
  mounts=("$root/proc" "$root/dev" "$root/dev/pts")
  trap clean_up EXIT
  # The new root gets its packages from where the host's apt gets them. mmdebstrap would read a
  # sources list from standard input when that is no terminal, so the sources are always named.
  # For another suite than the host's, the host's sources name that suite instead of its own
  # (bookworm-updates becomes trixie-updates, and so on); the host's keyring holds the keys of both.
  local sourcelist sourceparts host_suite file
  eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f sourceparts Dir::Etc::sourceparts/d)"
  host_suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir "$work/sources"
  sources=()
  for file in "$sourcelist" "$sourceparts"/*.list "$sourceparts"/*.sources; do
    [ -s "$file" ] || continue
    sources+=("$work/sources/${#sources[@]}-$(basename "$file")")
    sed "s/\\<$host_suite\\>/$1/g" "$file" >"${sources[-1]}"
  done
  [ ${#sources[@]} -gt 0 ] || fail "the host's apt has no sources in $sourcelist or $sourceparts"
  mmdebstrap --variant=apt --quiet "$1" "$root" "${sources[@]}" </dev/null
  mount -t proc proc "$root/proc"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
}
