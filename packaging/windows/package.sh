# The zip for Windows: cerchi.exe with a README, our licence and the notices
# of the code linked into it, every text in CR LF.

package_zip() { # stage version components.json zip
  local root=$1/root version=$2
  local tree=$1/zip
  mkdir -p "$tree"
  cp "$root/bin/cerchi.exe" "$tree/"
  sed "s/@VERSION@/$version/" packaging/windows/README.txt | crlf >"$tree/README.txt"
  crlf <LICENSE >"$tree/LICENSE.txt"
  notices "$version" "$3" | crlf >"$tree/NOTICES.txt"
  fixed_modes "$tree" "$tree/cerchi.exe"
  fixed_time "$tree"
  (cd "$tree" && zip -X -9 -q "$top/$4" cerchi.exe README.txt LICENSE.txt NOTICES.txt)
}

check_zip() { # archive folder objdump
  mkdir -p "$2"
  unzip -q "$1" -d "$2"
  same_list "$1" "$(printf '%s\n' cerchi.exe README.txt LICENSE.txt NOTICES.txt)" \
    "$(unzip -Z1 "$1")"
  local text
  for text in README.txt LICENSE.txt NOTICES.txt; do
    [ -z "$(grep -v $'\r$' "$2/$text")" ] || fail "$text has a line not ended by CR LF"
  done
  grep -q '^mingw-w64 ' "$2/NOTICES.txt" || fail "$1: NOTICES.txt names no mingw-w64"
  file -b "$2/cerchi.exe"
  no_build_path "$2/cerchi.exe"
  [ -z "$("$3" -t "$2/cerchi.exe" | grep '^\[')" ] || fail "cerchi.exe is not stripped"
  local header
  header=$("$3" -p "$2/cerchi.exe")
  grep -qE '^\s+DYNAMIC_BASE$' <<<"$header" || fail "cerchi.exe lacks DYNAMIC_BASE"
  grep -qE '^\s+NX_COMPAT$' <<<"$header" || fail "cerchi.exe lacks NX_COMPAT"
  # ADVAPI32 seeds the stack canary (CryptGenRandom); every Windows has it.
  if [[ "$(file -b "$2/cerchi.exe")" == PE32+* ]]; then
    grep -qE '^\s+HIGH_ENTROPY_VA$' <<<"$header" || fail "cerchi.exe lacks HIGH_ENTROPY_VA"
  fi
  same_list "cerchi.exe's imports" "$(printf '%s\n' ADVAPI32.dll KERNEL32.dll msvcrt.dll)" \
    "$(sed -n 's/^\s*DLL Name: //p' <<<"$header" | sort -f)"
  WINEPREFIX=$top/build/wine-$(basename "$1" .zip) \
    tests/with-wine tests/windows-process-suite "$suite" "$2/cerchi.exe"
}
