# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The sources a release publishes beside its programs: our own, and those of
# the third-party code whose licence asks that its source be offered.

# cerchi-<version>.tar.gz: the commit, with the time a build takes from it
# written into packaging/source-date-epoch (export-subst), so that the
# unpacked tree builds the same bytes without git.
package_source() { # version tarball
  git archive --format=tar --prefix="cerchi-$1/" HEAD | gzip -9n >"$2"
}

# The Debian source packages of each source=version given, fetched with apt
# (a deb-src entry must be enabled) into a cache under build/, each file
# checked against its .dsc, then packed in a tar of their own.
package_third_party_sources() { # tar source=version...
  local tar=$1 cache=build/third-party-sources
  shift
  local name folder
  name=$(basename "$tar" .tar)
  # shellcheck disable=SC2154 # packaging/dist sets work
  folder=$work/sources/$name
  mkdir -p "$cache" "$folder"
  (cd "$cache" && apt-get source -qq --download-only "$@" >/dev/null 2>&1) ||
    (cd "$cache" && apt-get source --download-only "$@")
  local wanted dsc
  for wanted in "$@"; do
    dsc=$cache/${wanted%%=*}_${wanted#*=}.dsc
    dsc=${dsc/_*:/_}  # no epoch in file names
    [ -e "$dsc" ] || fail "no $dsc: the source of $wanted was not fetched"
    cp "$dsc" "$folder/"
    # Checksums-Sha256 lines: " <sha256> <size> <file>".
    while read -r sum _ file; do
      [ "$(sha256sum <"$cache/$file" | cut -d' ' -f1)" = "$sum" ] ||
        fail "$cache/$file does not match $dsc"
      cp "$cache/$file" "$folder/"
    done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
  done
  fixed_modes "$folder"
  fixed_time "$folder"
  fixed_tar "$work/sources" "$name" >"$tar"
}

check_third_party_sources() { # tar source=version...
  local tar=$1 listing wanted
  shift
  listing=$(tar -tf "$tar")
  for wanted in "$@"; do
    grep -q "/${wanted%%=*}_${wanted#*=}\.dsc$" <<<"$listing" ||
      fail "$tar holds no .dsc of $wanted"
  done
}
