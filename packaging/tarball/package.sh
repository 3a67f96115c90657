# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The tarball for any Linux: the program, its manual pages (English, and
# Italian in it/), the README and its Italian LEGGIMI, our
# licence, the notices of the code linked into it and the licence texts they
# point to.

package_tarball() { # stage arch tarball
  local root=$1/root name
  name=$(basename "$3" .tar.gz)
  local tree=$1/tar/$name
  mkdir -p "$tree/it"
  cp "$root/bin/cerchi" "$root/share/man/man1/cerchi.1" README.md LEGGIMI.md LICENSE "$tree/"
  cp "$root/share/man/it/man1/cerchi.1" "$tree/it/"
  { notices "$1" LICENSE; licence_texts "$1" "$tree"; } >"$tree/NOTICES"
  fixed_modes "$1/tar" "$tree/cerchi"
  fixed_time "$1/tar"
  fixed_tar "$1/tar" "$name" | gzip -9n >"$3"
}

check_tarball() { # stage arch tarball
  local name stage=$1
  name=$(basename "$3" .tar.gz)
  set -- "$3" "$(unpacked "$1" "$3")" "$(stage_env "$1" emulator)" "$(cat "$1/linking")"
  mkdir -p "$2"
  tar -xzf "$1" -C "$2"
  local texts
  mapfile -t texts < <(common_licences "$stage" | sed "s|^|$name/|")
  same_list "$1" "$(printf '%s\n' "$name/" "$name/LEGGIMI.md" "$name/LICENSE" \
    "$name/NOTICES" "$name/README.md" "$name/cerchi" "$name/cerchi.1" "$name/it/" \
    "$name/it/cerchi.1" "${texts[@]}" | LC_ALL=C sort)" "$(tar -tzf "$1" | LC_ALL=C sort)"
  [ -z "$(tar --numeric-owner -tvzf "$1" | awk '$2 != "0/0"')" ] ||
    fail "$1 has members not owned by root"
  grep -q '^glibc ' "$2/$name/NOTICES" || fail "$1: NOTICES names no glibc"
  # The README's row names the oldest Linux the program runs on: its ABI tag.
  local abi row
  abi=$(readelf -nW "$2/$name/cerchi" | sed -n 's/.*OS: Linux, ABI: \([0-9]*\.[0-9]*\).*/\1/p')
  row=$(grep -F "\`${name/$(stage_env "$stage" version)/<version>}.tar.gz\`" README.md) ||
    fail "README.md has no row for $name"
  grep -qF "Linux $abi or later" <<<"$row" || fail "README.md's row for $name does not say Linux $abi or later"
  check_linux_program "$2/$name/cerchi" "$3" "$4"
}
