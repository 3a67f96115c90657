# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The zip for Windows: a folder of its name holding cerchi.exe with a README
# and its Italian LEGGIMI,
# our licence and the notices of the code linked into it, every text in
# CR LF.

zip_members=(cerchi.exe README.txt LEGGIMI.txt LICENSE.txt NOTICES.txt)

package_zip() { # stage arch zip
  local root=$1/root version name
  version=$(stage_env "$1" version)
  name=$(basename "$3" .zip)
  local tree=$1/zip/$name
  mkdir -p "$tree"
  cp "$root/bin/cerchi.exe" "$tree/"
  with_description packaging/windows/README.txt '' |
    sed -e "s/@VERSION@/$version/" -e "s/@NAME@/$name/" |
    crlf >"$tree/README.txt"
  # Italian, with accents: UTF-8 with a byte-order mark, as NOTICES.txt.
  { printf '\357\273\277'; with_description packaging/windows/LEGGIMI.txt '' |
      sed -e "s/@VERSION@/$version/" -e "s/@NAME@/$name/" | crlf; } >"$tree/LEGGIMI.txt"
  crlf <LICENSE >"$tree/LICENSE.txt"
  # With a byte-order mark: Notepad before Windows 10 1903 reads UTF-8 only so.
  { printf '\357\273\277'; { notices "$1" LICENSE.txt; licence_texts "$1" "$tree" .txt; } | crlf; } \
    >"$tree/NOTICES.txt"
  local text
  for text in $(common_licences "$1"); do
    crlf <"$tree/$text.txt" >"$tree/$text.tmp" && mv "$tree/$text.tmp" "$tree/$text.txt"
  done
  fixed_modes "$1/zip" "$tree/cerchi.exe"
  fixed_time "$1/zip"
  # Members named one by one, in a fixed order, not as a folder walk finds them.
  local members=("${zip_members[@]}")
  mapfile -t -O ${#members[@]} members < <(common_licences "$1" | sed 's/$/.txt/')
  (cd "$1/zip" && zip -X -9 -q "$OLDPWD/$3" "$name/" "${members[@]/#/$name/}")
}

check_zip() { # stage arch zip
  local name members=("${zip_members[@]}")
  name=$(basename "$3" .zip)
  mapfile -t -O ${#members[@]} members < <(common_licences "$1" | sed 's/$/.txt/')
  set -- "$3" "$(unpacked "$1" "$3")" "$(stage_env "$1" objdump)"
  mkdir -p "$2"
  unzip -q "$1" -d "$2"
  same_list "$1" "$(printf '%s\n' "$name/" "${members[@]/#/$name/}")" "$(unzip -Z1 "$1")"
  set -- "$1" "$2/$name" "$3"
  local text
  for text in README.txt LEGGIMI.txt LICENSE.txt NOTICES.txt; do
    [ -z "$(grep -v $'\r$' "$2/$text")" ] || fail "$text has a line not ended by CR LF"
  done
  grep -q '^mingw-w64 ' "$2/NOTICES.txt" || fail "$1: NOTICES.txt names no mingw-w64"
  for text in NOTICES.txt LEGGIMI.txt; do
    [ "$(head -c 3 "$2/$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
      fail "$1: $text has no UTF-8 byte-order mark"
  done
  local licence
  licence=$(tr '\r\n' '  ' <"$2/NOTICES.txt" | grep -o 'the [A-Za-z.]* file beside' | cut -d' ' -f2) ||
    fail "$1: NOTICES.txt names no licence file"
  [ -e "$2/$licence" ] || fail "$1: NOTICES.txt names a licence file $licence it lacks"
  file -b "$2/cerchi.exe"
  no_build_path "$2/cerchi.exe"
  [ -z "$("$3" -t "$2/cerchi.exe" | grep '^\[')" ] || fail "cerchi.exe is not stripped"
  local header
  header=$("$3" -p "$2/cerchi.exe")
  # The header's link time is SOURCE_DATE_EPOCH (objdump shows it in the
  # zone packaging/dist sets, UTC).
  same_list "cerchi.exe's link time" "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%a %b %e %T %Y')" \
    "$(sed -n 's/^Time\/Date\s*//p' <<<"$header")"
  grep -qE '^\s+DYNAMIC_BASE$' <<<"$header" || fail "cerchi.exe lacks DYNAMIC_BASE"
  grep -qE '^\s+NX_COMPAT$' <<<"$header" || fail "cerchi.exe lacks NX_COMPAT"
  # ADVAPI32 seeds the stack canary (CryptGenRandom); every Windows has it.
  if [[ "$(file -b "$2/cerchi.exe")" == PE32+* ]]; then
    grep -qE '^\s+HIGH_ENTROPY_VA$' <<<"$header" || fail "cerchi.exe lacks HIGH_ENTROPY_VA"
  fi
  same_list "cerchi.exe's imports" "$(printf '%s\n' ADVAPI32.dll KERNEL32.dll msvcrt.dll)" \
    "$(sed -n 's/^\s*DLL Name: //p' <<<"$header" | sort -f)"
  WINEPREFIX=$PWD/build/wine-$(basename "$1" .zip) \
    tests/with-wine tests/windows-process-suite "${suite:?packaging/dist sets it}" "$2/cerchi.exe"
}
