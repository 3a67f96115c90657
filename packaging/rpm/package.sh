# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The RPM package for Fedora, RHEL and openSUSE: the program, its manual pages
# (the Italian one marked %lang(it)), its summary and description in Italian too,
# and our licence with the notices of the code linked into it and the LGPL
# under /usr/share/licenses/cerchi/. rpmbuild packs the install tree; every
# time in it is SOURCE_DATE_EPOCH and the build host is fixed, so two builds
# give the same bytes.

# The %changelog: CHANGELOG.md's entries, newest first.
rpm_changelog() {
  local maintainer
  maintainer=$(sed -n 's/^Maintainer: //p' packaging/debian/control.in)
  awk -v who="$maintainer" '
    /^## [0-9]/ { if (n++) print ""; cmd = "date -u -d " $4 " \"+%a %b %d %Y\""
                  cmd | getline day; close(cmd)
                  print "* " day " " who " - " $2 "-1"; next }
    n && /^(- |  )/ { sub(/^ +/, "  "); print }' CHANGELOG.md
}

package_rpm() { # stage rpm_arch rpm
  local top_rpm=$1/rpm licences=$1/rpm/licences version
  version=$(stage_env "$1" version)
  mkdir -p "$licences"
  cp LICENSE "$licences/"
  { notices "$1" LICENSE; licence_texts "$1" "$licences"; } >"$licences/NOTICES"
  local licence
  licence=$(packaging/third-party/render licence "$1/components.json")
  { with_description packaging/rpm/cerchi.rpmbuild.in '' |
      sed -e "s|@VERSION@|$version|" -e "s|@ROOT@|$PWD/$1/root|" -e "s|@LICENCES@|$PWD/$licences|" \
      -e "s|@LICENSE@|$licence|" -e "s|@SUMMARY@|$(stage_env "$1" summary)|" \
      -e "s|@SUMMARY_IT@|$(cat packaging/summary.it)|" \
      -e "s|@MAINTAINER@|$(sed -n 's/^Maintainer: //p' packaging/debian/control.in)|" \
      -e '/^@CHANGELOG@$/,$d'
    rpm_changelog
  } >"$top_rpm/cerchi.rpmbuild"
  rpmbuild -bb --quiet --target "$2-linux" \
    --define "_topdir $PWD/$top_rpm" \
    --define "_buildhost cerchi.invalid" \
    --define "use_source_date_epoch_as_buildtime 1" \
    --define "clamp_mtime_to_source_date_epoch 1" \
    --define "source_date_epoch_from_changelog 0" \
    --define "_rpmfilename %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm" \
    "$top_rpm/cerchi.rpmbuild" >/dev/null
  cp "$top_rpm/RPMS/$(basename "$3")" "$3"
}

# Installed into a throwaway root, run there through the process suite, and
# removed again, leaving no file but rpm's own database (the folders above
# ours belong to the system's filesystem package).
check_rpm() { # stage rpm_arch rpm
  local texts
  texts=$(common_licences "$1" | sed 's|^|/usr/share/licenses/cerchi/|')
  set -- "$3" "$(unpacked "$1" "$3")" "$(stage_env "$1" emulator)" "$(cat "$1/linking")"
  local root=$2
  mkdir -p "$root"
  same_list "$1" "$(printf '%s\n' /usr/bin/cerchi /usr/share/licenses/cerchi \
    /usr/share/licenses/cerchi/LICENSE /usr/share/licenses/cerchi/NOTICES \
    /usr/share/man/it/man1/cerchi.1.gz /usr/share/man/man1/cerchi.1.gz $texts | LC_ALL=C sort)" \
    "$(rpm -qpl "$1" | LC_ALL=C sort)"
  # A static program requires nothing but rpm's own features.
  local requires
  requires=$(rpm -qpR "$1" | grep -v '^rpmlib(') || true
  [ -z "$requires" ] || fail "$1 requires:"$'\n'"$requires"
  rpmlint --config packaging/rpm/rpmlint.toml --rpmlintrc packaging/rpm/rpmlintrc "$1"
  # The database where Fedora keeps it, not Debian's rpm's ~/.rpmdb.
  local rpm=(rpm --root "$PWD/$root" --dbpath /var/lib/rpm)
  # rpm enters the root with chroot(), which an ordinary user may do in a
  # user namespace of its own.
  [ "$(id -u)" = 0 ] || rpm=(unshare --map-root-user "${rpm[@]}")
  "${rpm[@]}" --initdb
  "${rpm[@]}" --ignorearch -i "$1"
  check_linux_program "$root/usr/bin/cerchi" "$3" "$4"
  "${rpm[@]}" -e cerchi
  local left
  [ ! -e "$root/usr/share/licenses/cerchi" ] || fail "$1 left its licence folder"
  left=$(cd "$root" && find . -not -type d -not -path './var/lib/rpm/*')
  [ -z "$left" ] || fail "$1 left behind:"$'\n'"$left"
}
