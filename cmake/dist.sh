#!/bin/sh
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Run by the dist target: writes OUTPUT, the tarball NAME.tar.gz of the commit checked out in
# SOURCE. git archive gives sorted names, the commit's time on every entry and owner 0/0; its
# umask makes the modes 0644 and 0755, and gzip -n keeps a time and a name out of the header.
# The tarball is made of HEAD, so a tree that HEAD does not describe is refused: one that lies
# inside another checkout, tracked files changed since HEAD, a project() version that is not
# HEAD's. It is written under temporary names beside OUTPUT and renamed once whole; on any failure
# they are removed, so that nothing partial is left.
#   dist.sh SOURCE NAME OUTPUT
set -eu
source=$1 name=$2 output=$3
refuse() { echo "dist: $*" >&2; exit 1; }
for tool in git gzip; do
  command -v $tool >/dev/null || refuse "$tool is not installed (Debian: $tool); the tarball is made of git's last commit"
done
no_checkout="$source is no git checkout with a commit, and the tarball is made of git's last commit"
top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null) || refuse "$no_checkout"
# Unpacked inside another repository, git would archive that repository's commit instead.
[ "$top" = "$(cd "$source" && pwd -P)" ] \
  || refuse "$source is not the top of a git checkout of its own but lies inside the checkout $top; clone it to make the tarball"
git -C "$source" rev-parse --verify -q HEAD >/dev/null 2>&1 || refuse "$no_checkout"
# The version that the tarball is named by must be the commit's, which its sources carry.
version_of() { sed -n 's/^project([^ ]* VERSION \([^ )]*\).*/\1/p' | head -n 1; }
working=$(version_of <"$source/CMakeLists.txt")
[ -n "$working" ] || refuse "$source/CMakeLists.txt gives no project() version, which names the tarball"
committed=$(git -C "$source" show HEAD:CMakeLists.txt | version_of)
[ "$working" = "$committed" ] \
  || refuse "CMakeLists.txt gives the version $working, the last commit $committed; commit the version before making its tarball"
changed=$(git -C "$source" diff --name-only HEAD -- | tr '\n' ' ')
[ -z "$changed" ] \
  || refuse "tracked files differ from the last commit, whose tarball this is: ${changed% }; commit them or stash them"

directory=$(dirname "$output")
tar= part=
trap 'rm -f "$tar" "$part"' EXIT
trap 'exit 1' HUP INT TERM
tar=$(mktemp "$directory/.${output##*/}.tar.XXXXXX")
part=$(mktemp "$directory/.${output##*/}.part.XXXXXX")
git -C "$source" -c tar.umask=0022 archive --format=tar --prefix="$name/" HEAD >"$tar"
gzip -9n <"$tar" >"$part"
# mktemp makes its files 0600; the tarball is as any file made here, 0666 less the umask.
chmod "$(printf '%o' $((0666 & ~0$(umask))))" "$part"
mv "$part" "$output"
part=
echo "made $output"
