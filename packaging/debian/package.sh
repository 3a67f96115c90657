# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The .deb: the program, its manual pages (English and Italian), a machine-readable copyright file
# with a stanza per component linked into the program, the changelogs, and
# Built-Using naming the sources that the static link makes us offer.

# The Debian changelog, from the newest CHANGELOG.md entry.
debian_changelog() { # version
  local newest day
  read -r newest day < <(changelog_entries)
  echo "cerchi ($1-1) unstable; urgency=medium"
  echo
  changelog_lines "$newest" |
    sed -e '/^$/d' -e 's/^- /  * /' -e 's/^  \([^ *]\)/    \1/'
  echo
  echo " -- $(maintainer)" \
    " $(date -u -d "$day" -R)"
}

package_deb() { # stage deb_arch[@core] deb
  local root=$1/root version deb_arch=${2%@*} components=$1/components.json
  version=$(stage_env "$1" version)
  local deb=$1/deb-$deb_arch
  local doc=$deb/usr/share/doc/cerchi
  mkdir -p "$deb/DEBIAN" "$deb/usr/bin" "$deb/usr/share/man/man1" "$deb/usr/share/man/it/man1" "$doc" \
    "$deb/usr/share/lintian/overrides"
  cp "$root/bin/cerchi" "$deb/usr/bin/"
  gzip -9n <"$root/share/man/man1/cerchi.1" >"$deb/usr/share/man/man1/cerchi.1.gz"
  gzip -9n <"$root/share/man/it/man1/cerchi.1" >"$deb/usr/share/man/it/man1/cerchi.1.gz"
  { cat packaging/debian/copyright-header
    packaging/third-party/render copyright "$version" "$components"
    printf '\nLicense: Expat\n'
    sed -e 's/^$/./' -e 's/^/ /' LICENSE
  } >"$doc/copyright"
  notices "$1" copyright | gzip -9n >"$doc/NOTICES.gz"
  debian_changelog "$version" | gzip -9n >"$doc/changelog.Debian.gz"
  gzip -9n <CHANGELOG.md >"$doc/changelog.gz"
  # The overrides every package needs, then those of its kind of link; the
  # files carry no licence header, which lintian would take for a reason.
  cat packaging/debian/lintian-overrides "packaging/debian/lintian-overrides.$(cat "$1/linking")" \
    >"$deb/usr/share/lintian/overrides/cerchi"
  local size built_using
  size=$(du -sk --apparent-size "$deb/usr" | cut -f1)
  built_using=$(packaging/third-party/render built-using "$components")
  local summary
  summary=$(stage_env "$1" summary)
  # A Debian synopsis begins in lower case.
  with_description packaging/debian/control.in 's/^$/./; s/^/ /' |
    sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$deb_arch/" -e "s/@SIZE@/$size/" \
      -e "s/@BUILT_USING@/$built_using/" -e "s/@SUMMARY@/${summary,}/" >"$deb/DEBIAN/control"
  (cd "$deb" && find usr -type f | sort | xargs md5sum) >"$deb/DEBIAN/md5sums"
  fixed_modes "$deb" "$deb/usr/bin/cerchi"
  fixed_time "$deb"
  dpkg-deb --root-owner-group -Zxz --build "$deb" "$3" >/dev/null
}

# The glibc a link took libc.a from, as "glibc (= version)", read from the
# link map and the package that holds the archive.
linked_glibc() { # map
  local libc root
  libc=$(realpath "$(grep -oE '^/[^ (]+/libc\.a' "$1" | head -1)")
  root=${libc%/usr/lib/*}
  if [ -e "$root/libc6-dev.deb" ]; then
    dpkg-deb --showformat '${source:Package} (= ${source:Version})' -W "$root/libc6-dev.deb"
  else
    # dpkg -S: "libc6-dev:amd64: /usr/lib/x86_64-linux-gnu/libc.a"
    dpkg-query -W -f '${source:Package} (= ${source:Version})' "$(dpkg -S "$libc" | sed 's/: .*//')"
  fi
}

check_deb() { # stage deb_arch[@core] deb
  local emulator core=${2#*@} map components=$1/components.json
  emulator=$(stage_env "$1" emulator)
  # Run on the core the architecture names, where that is not the preset's.
  [ "$core" = "$2" ] || emulator=$(sed "s/-cpu [^ ]*/-cpu $core/" <<<"$emulator")
  map=$(ls "$1"/build/dialogue/cerchi*.map)
  set -- "$3" "$(unpacked "$1" "$3")" "$emulator" "$(cat "$1/linking")"
  mkdir -p "$2"
  dpkg-deb -x "$1" "$2"
  same_list "$1" "$(printf '%s\n' ./ ./usr/ ./usr/bin/ ./usr/bin/cerchi \
    ./usr/share/ ./usr/share/doc/ ./usr/share/doc/cerchi/ \
    ./usr/share/doc/cerchi/NOTICES.gz ./usr/share/doc/cerchi/changelog.Debian.gz \
    ./usr/share/doc/cerchi/changelog.gz ./usr/share/doc/cerchi/copyright \
    ./usr/share/lintian/ ./usr/share/lintian/overrides/ \
    ./usr/share/lintian/overrides/cerchi ./usr/share/man/ \
    ./usr/share/man/it/ ./usr/share/man/it/man1/ ./usr/share/man/it/man1/cerchi.1.gz \
    ./usr/share/man/man1/ ./usr/share/man/man1/cerchi.1.gz)" \
    "$(dpkg-deb -c "$1" | awk '{ print $6 }' | sort)"
  [ -z "$(dpkg-deb -c "$1" | awk '$2 != "root/root"')" ] ||
    fail "$1 has members not owned by root"
  same_list "$1's Built-Using" "$(linked_glibc "$map")" "$(dpkg-deb -f "$1" Built-Using)"
  # The changelog's time is its newest entry's day at midnight UTC, as
  # dpkg-parsechangelog reads it.
  local newest day
  read -r newest day < <(changelog_entries)
  zcat "$2/usr/share/doc/cerchi/changelog.Debian.gz" >"$2.changelog"
  same_list "$1's changelog time" "$(date -u -d "$day" +%s)" \
    "$(dpkg-parsechangelog -l "$2.changelog" -S Timestamp)"
  # Read as copyright-format 1.0 says (the last matching paragraph holds).
  local licence
  licence=$(/usr/bin/python3 -c 'import sys; from debian.copyright import Copyright
c = Copyright(open(sys.argv[1], encoding="utf-8"))
print(c.find_files_paragraph("usr/bin/cerchi").license.synopsis)' "$2/usr/share/doc/cerchi/copyright")
  same_list "$1: the licence of usr/bin/cerchi" "$(packaging/third-party/render debian-licence "$components")" "$licence"
  local report
  report=$(lintian --info --fail-on error,warning "$1") || { echo "$report"; return 1; }
  [ -z "$report" ] || echo "$report"
  ! grep -E 'unused-override|mismatched-override' <<<"$report" ||
    fail "$1: an override lintian does not use"
  check_linux_program "$2/usr/bin/cerchi" "$3" "$4"
}
