# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The tarball for any Linux: the program, its manual pages (English, and
# Italian in it/), the README and its Italian LEGGIMI, our
# licence, the notices of the code linked into it and the LGPL they name.

package_tarball() { # stage arch tarball
  local root=$1/root name
  name=$(basename "$3" .tar.gz)
  local tree=$1/tar/$name
  mkdir -p "$tree/it"
  cp "$root/bin/cerchi" "$root/share/man/man1/cerchi.1" README.md LEGGIMI.md LICENSE "$tree/"
  cp "$root/share/man/it/man1/cerchi.1" "$tree/it/"
  notices "$1" LICENSE >"$tree/NOTICES"
  cp /usr/share/common-licenses/LGPL-2.1 "$tree/LGPL-2.1"
  fixed_modes "$1/tar" "$tree/cerchi"
  fixed_time "$1/tar"
  fixed_tar "$1/tar" "$name" | gzip -9n >"$3"
}

check_tarball() { # stage arch tarball
  local name
  name=$(basename "$3" .tar.gz)
  set -- "$3" "$(unpacked "$1" "$3")" "$(stage_env "$1" emulator)" "$(cat "$1/linking")"
  mkdir -p "$2"
  tar -xzf "$1" -C "$2"
  same_list "$1" "$(printf '%s\n' "$name/" "$name/LEGGIMI.md" "$name/LGPL-2.1" "$name/LICENSE" \
    "$name/NOTICES" "$name/README.md" "$name/cerchi" "$name/cerchi.1" "$name/it/" \
    "$name/it/cerchi.1")" "$(tar -tzf "$1")"
  [ -z "$(tar --numeric-owner -tvzf "$1" | awk '$2 != "0/0"')" ] ||
    fail "$1 has members not owned by root"
  grep -q '^glibc ' "$2/$name/NOTICES" || fail "$1: NOTICES names no glibc"
  check_linux_program "$2/$name/cerchi" "$3" "$4"
}
