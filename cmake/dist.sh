#!/bin/sh
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Run by the dist target: writes OUTPUT, the tarball NAME.tar.gz of the commit checked out in
# SOURCE. git archive gives sorted names, the commit's time on every entry and owner 0/0; its
# umask makes the modes 0644 and 0755, and gzip -n keeps a time and a name out of the header.
#   dist.sh SOURCE NAME OUTPUT
set -eu
source=$1 name=$2 output=$3
for tool in git gzip; do
  command -v $tool >/dev/null || { echo "dist: $tool is not installed (Debian: $tool); the tarball is made of git's last commit" >&2; exit 1; }
done
git -C "$source" rev-parse --verify -q HEAD >/dev/null 2>&1 \
  || { echo "dist: $source is no git checkout with a commit, and the tarball is made of git's last commit" >&2; exit 1; }
git -C "$source" -c tar.umask=0022 archive --format=tar --prefix="$name/" HEAD >"$output.tar"
gzip -9n <"$output.tar" >"$output.part"
rm -f "$output.tar"
mv "$output.part" "$output"
echo "made $output"
