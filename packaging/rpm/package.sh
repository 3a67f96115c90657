# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# The RPM package for Fedora, RHEL and openSUSE, and the source RPM it is
# built from: the program, its manual pages (the Italian one marked
# %lang(it)), its summary and description in Italian too, and our licence
# with the notices of the code linked into it and the licence texts they
# point to under /usr/share/licenses/cerchi/. Every time in it is
# SOURCE_DATE_EPOCH and the build host is fixed, by the rpmbuild input
# itself, so two builds give the same bytes, and so does rpmbuild --rebuild
# of the source RPM with the same Debian packages.

# The %changelog: CHANGELOG.md's entries, newest first.
rpm_changelog() {
  local version day first=true
  while read -r version day; do
    $first || echo
    first=false
    echo "* $(date -u -d "$day" '+%a %b %d %Y') $(maintainer) - $version-1"
    changelog_lines "$version" | grep -E '^(- |  )' | sed 's/^ \+/  /'
  done < <(changelog_entries)
}

# Built by rpmbuild from the source tarball ($rpm_source) with cerchi.rpmbuild,
# which the source RPM ships: with the stage's preset (a cross build with
# the sysroots), so the program is the stage's to the byte; check_rpm
# compares them. The x86-64 build also writes the source RPM ($srpm), from
# the same input and sources.
package_rpm() { # stage rpm_arch rpm
  local top_rpm=$1/rpm licences=$1/rpm/licences version preset
  version=$(stage_env "$1" version)
  read -r preset _ <"$1/relink"
  mkdir -p "$licences" "$top_rpm/SOURCES"
  cp LICENSE "$licences/"
  { notices "$1" LICENSE; licence_texts "$1" "$licences"; } >"$licences/NOTICES"
  fixed_modes "$licences"
  fixed_time "$licences"
  # shellcheck disable=SC2046 # its file names have no blanks
  fixed_tar "$licences" -- $(cd "$licences" && LC_ALL=C ls) |
    gzip -9n >"$top_rpm/SOURCES/cerchi-$version-licences.tar.gz"
  cp "${rpm_source:?packaging/dist sets it}" "$top_rpm/SOURCES/"
  local licence
  licence=$(packaging/third-party/render licence "$1/components.json")
  { with_description packaging/rpm/cerchi.rpmbuild.in '' |
      sed -e "s|@VERSION@|$version|" \
      -e "s|@LICENSE@|$licence|" -e "s|@SUMMARY@|$(stage_env "$1" summary)|" \
      -e "s|@SUMMARY_IT@|$(cat packaging/summary.it)|" -e "s|@SOURCE_DATE_EPOCH@|$SOURCE_DATE_EPOCH|" \
      -e "s|@MAINTAINER@|$(maintainer)|" \
      -e '/^@CHANGELOG@$/,$d'
    rpm_changelog
  } >"$top_rpm/cerchi.rpmbuild"
  local defines=(--define "_topdir $PWD/$top_rpm"
    --define "_rpmfilename %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm")
  if [ "$preset" = release ]; then
    # The source RPM, then the x86-64 RPM as rpmbuild --rebuild makes it
    # from that: what a user's rebuild gives, to the byte. The binary holds
    # no digest of the source RPM, so an unpacked source tarball, which
    # makes another source tarball, still gives the same RPM.
    rpmbuild -bs --nodeps --quiet "${defines[@]}" "$top_rpm/cerchi.rpmbuild" >"$top_rpm/rpmbuild.log" 2>&1 ||
      { cat "$top_rpm/rpmbuild.log"; return 1; }
    cp "$top_rpm/SRPMS/cerchi-$version-1.src.rpm" "${srpm:?packaging/dist sets it}"
    rpmbuild --rebuild --nodeps --quiet "${defines[@]}" "$srpm" \
      >"$top_rpm/rpmbuild.log" 2>&1 || { cat "$top_rpm/rpmbuild.log"; return 1; }
  else
    # Another machine's: with its preset, and the C library of its sysroot.
    CERCHI_SYSROOTS=$PWD/build/sysroot rpmbuild -bb --nodeps --quiet --target "$2-linux" \
      "${defines[@]}" --define "cerchi_preset $preset" --define "cerchi_sysroots 1" \
      "$top_rpm/cerchi.rpmbuild" >"$top_rpm/rpmbuild.log" 2>&1 ||
      { cat "$top_rpm/rpmbuild.log"; return 1; }
  fi
  cp "$top_rpm/RPMS/$(basename "$3")" "$3"
}

# Installed into a throwaway root, run there through the process suite, and
# removed again, leaving no file but rpm's own database (the folders above
# ours belong to the system's filesystem package).
check_rpm() { # stage rpm_arch rpm
  local texts
  texts=$(common_licences "$1" | sed 's|^|/usr/share/licenses/cerchi/|')
  local stage=$1
  set -- "$3" "$(unpacked "$1" "$3")" "$(stage_env "$1" emulator)" "$(cat "$1/linking")"
  local root=$2
  mkdir -p "$root"
  same_list "$1" "$(printf '%s\n' /usr/bin/cerchi /usr/share/licenses/cerchi \
    /usr/share/licenses/cerchi/LICENSE /usr/share/licenses/cerchi/NOTICES \
    /usr/share/man/it/man1/cerchi.1.gz /usr/share/man/man1/cerchi.1.gz $texts | LC_ALL=C sort)" \
    "$(rpm -qpl "$1" | LC_ALL=C sort)"
  # Each %changelog time is its entry's day at noon UTC, where rpm puts a
  # day; the build time is SOURCE_DATE_EPOCH.
  same_list "$1's changelog times" "$(changelog_entries | while read -r _ day; do
      date -u -d "$day 12:00" +%s; done)" "$(rpm -qp --qf '[%{CHANGELOGTIME}\n]' "$1")"
  same_list "$1's build time" "$SOURCE_DATE_EPOCH" "$(rpm -qp --qf '%{BUILDTIME}' "$1")"
  # A static program requires nothing but rpm's own features.
  local requires
  requires=$(rpm -qpR "$1" | grep -v '^rpmlib(') || true
  [ -z "$requires" ] || fail "$1 requires:"$'\n'"$requires"
  # Clean: no error and no warning, the source RPM with the x86-64 one
  # (and the filters that only the source RPM needs).
  local linted=("$1") filters=$stage/rpmlintrc report
  cp packaging/rpm/rpmlintrc "$filters"
  if [ "$(read -r preset _ <"$stage/relink"; echo "$preset")" = release ]; then
    linted+=("$srpm")
    cat packaging/rpm/rpmlintrc.source >>"$filters"
  fi
  # rpmlint asks enchant for the dictionary "it", which Debian's
  # hunspell-it names it_IT: a folder of enchant's own names it so.
  local dictionaries=$stage/enchant/hunspell
  mkdir -p "$dictionaries"
  ln -sf /usr/share/hunspell/it_IT.dic "$dictionaries/it.dic"
  ln -sf /usr/share/hunspell/it_IT.aff "$dictionaries/it.aff"
  report=$(ENCHANT_CONFIG_DIR=$stage/enchant rpmlint --config packaging/rpm/rpmlint.toml \
    --rpmlintrc "$filters" "${linted[@]}" 2>&1) || { echo "$report"; return 1; }
  # Every warning fails, those the summary does not count too (a
  # dictionary that could not be loaded).
  if ! grep -q ' 0 errors, 0 warnings' <<<"$report" || grep -qE ': [EW]: ' <<<"$report"; then
    fail "rpmlint:"$'\n'"$report"
  fi
  # The database where Fedora keeps it, not Debian's rpm's ~/.rpmdb.
  local rpm=(rpm --root "$PWD/$root" --dbpath /var/lib/rpm)
  # rpm enters the root with chroot(), which an ordinary user may do in a
  # user namespace of its own.
  [ "$(id -u)" = 0 ] || rpm=(unshare --map-root-user "${rpm[@]}")
  "${rpm[@]}" --initdb
  "${rpm[@]}" --ignorearch -i "$1"
  check_linux_program "$root/usr/bin/cerchi" "$3" "$4"
  # Built from the source tarball, the program of the stage, to the byte.
  same_bytes "$stage/root/bin/cerchi" "$root/usr/bin/cerchi" ||
    fail "$1: the program rpmbuild built from the source is not the release's"
  "${rpm[@]}" -e cerchi
  local left
  [ ! -e "$root/usr/share/licenses/cerchi" ] || fail "$1 left its licence folder"
  left=$(cd "$root" && find . -not -type d -not -path './var/lib/rpm/*')
  [ -z "$left" ] || fail "$1 left behind:"$'\n'"$left"
}
