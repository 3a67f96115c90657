# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Helpers shared by the package formats; sourced by packaging/dist, which
# exports SOURCE_DATE_EPOCH and works from the top of the tree.
#
# Every format has the same two functions, taking the same arguments:
#   package_<format> STAGE ARCH FILE   packs STAGE's program into FILE
#   check_<format> STAGE ARCH FILE     unpacks FILE under STAGE/unpacked/ and
#                                      checks it
# STAGE is a build's folder: build/release.env (version=, system=,
# emulator=, objdump=, compiler=, summary=), root/ (what cmake --install
# put there), components.json, licence-links, linking (static-pie or
# static), relink.
# ARCH is the format's name of the machine; a .deb's may end in @CORE, the
# qemu core its check runs the program on.

# The process suite, built natively, runs every package's program, under
# the Italian locale compiled into build/dist/locales, too; no test of it
# may be skipped.
suite=build/default/tests/process_test
locales=build/dist/locales
run_suite() { # command...
  LOCPATH=$PWD/$locales "$suite" --line-end=lf -- "$@"
}

# A value of a stage's build/release.env.
stage_env() { # stage key
  (. "$1/build/release.env" && eval "printf '%s' \"\${$2}\"")
}

# The folder a check unpacks a package into.
unpacked() { # stage file
  printf '%s/unpacked/%s' "$1" "$(basename "$2")"
}

fixed_time() { find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

# The packages' maintainer, "Name <address>", as packaging/debian/control.in
# names it.
maintainer() { sed -n 's/^Maintainer: //p' packaging/debian/control.in; }

# CHANGELOG.md's entries, newest first: "version day" a line, read from
# their headings ("## 1.0.0 - 2026-12-31").
changelog_entries() {
  sed -n 's/^## \([0-9][0-9.]*\) - \([0-9-]*\)$/\1 \2/p' CHANGELOG.md
}
# The lines of one entry, below its heading.
changelog_lines() { # version
  awk -v version="$1" '/^## / { here = $2 == version; next } here' CHANGELOG.md
}

# Modes that do not depend on the umask of whoever builds: 0755 for folders
# and programs, 0644 for the rest.
fixed_modes() { # folder program...
  local folder=$1
  shift
  find "$folder" -type d -exec chmod 0755 {} +
  find "$folder" -type f -exec chmod 0644 {} +
  [ $# -eq 0 ] || chmod 0755 "$@"
}

# A tar archive of what is named under `parent`, the same bytes on every
# build; the one set of flags every archive of the release is made with.
fixed_tar() { # parent [tar option...] name...
  tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" -C "$1" -cf - "${@:2}"
}

crlf() { sed 's/$/\r/'; }


# A template with its @DESCRIPTION@ line replaced by packaging/description
# and its @DESCRIPTION_IT@ line by the Italian packaging/description.it,
# each line passed through the sed script given.
with_description() { # template sed-script
  local text text_it
  text=$(mktemp) text_it=$(mktemp)
  sed -e "$2" packaging/description >"$text"
  sed -e "$2" packaging/description.it >"$text_it"
  sed -e "/^@DESCRIPTION@\$/{r $text" -e 'd}' -e "/^@DESCRIPTION_IT@\$/{r $text_it" -e 'd}' "$1"
  rm -f "$text" "$text_it"
}

fail() { echo "$*"; return 1; }

same_list() { # what expected actual
  [ "$2" = "$3" ] || fail "$1 holds:"$'\n'"$3"$'\n'"expected:"$'\n'"$2"
}

# No path of this build may stand inside a program.
no_build_path() { # program
  ! grep -q -a -F "$PWD" "$1" || fail "$1 holds the build path $PWD"
}

# The hardening, read from the program: static (a static PIE where asked),
# stripped, relocations read-only after start, and a PIE's bound at start.
# Then the process suite runs it, under the emulator if one is given.
check_linux_program() { # program emulator linking
  local what
  what=$(file -b "$1")
  echo "$1: $what"
  case "$3" in
    static-pie) [[ "$what" == *"static-pie linked"*", stripped"* ]] ||
      fail "$1 is not a stripped static PIE" ;;
    *) [[ "$what" == *"statically linked"*", stripped"* ]] ||
      fail "$1 is not static and stripped" ;;
  esac
  readelf -lW "$1" | grep -q ' GNU_RELRO ' || fail "$1 has no GNU_RELRO segment"
  if [ "$3" = static-pie ]; then
    readelf -dW "$1" | grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
      fail "$1 is not bound at start (no BIND_NOW)"
  fi
  # The landing pads are inert: no program is marked for IBT, shadow stacks
  # or BTI while the C library is not (CONTRIBUTING.md says so).
  local marked
  marked=$(readelf -nW "$1" | grep -E 'x86 feature:.*(IBT|SHSTK)|AArch64 feature:.*BTI') || true
  [ -z "$marked" ] || fail "$1 is marked ($marked): change CONTRIBUTING.md and this check"
  no_build_path "$1"
  # shellcheck disable=SC2086 # the emulator is a command and its arguments
  run_suite $2 "$1"
}

# The licence texts a stage's notices point to in Debian's
# /usr/share/common-licenses/, which a package for another system carries:
# "name file" a line, the file the name leads to (GPL is a link to GPL-3).
# packaging/dist writes them once into the stage's licence-links.
licence_links() { # stage
  local name
  packaging/third-party/render common-licences "$1/components.json" |
    while read -r name; do
      echo "$name $(basename "$(realpath "/usr/share/common-licenses/$name")")"
    done
}
# The files alone, each once.
common_licences() { # stage
  cut -d' ' -f2 "$1/licence-links" | LC_ALL=C sort -u
}

# Copies those texts into a folder, each name given the suffix, and says so
# at the end of the notices (the .deb needs neither: Debian has the texts).
licence_texts() { # stage folder [suffix]
  local name file names=() links=() text
  while read -r name file; do
    if [ ! -e "$2/$file${3:-}" ]; then
      cp "/usr/share/common-licenses/$file" "$2/$file${3:-}"
      names+=("$file${3:-}")
    fi
    [ "$name" = "$file" ] || links+=("$name is $file${3:-}")
  done <"$1/licence-links"
  [ ${#names[@]} -gt 0 ] || return 0
  text="The copyright files above point to licence texts in /usr/share/common-licenses/,"
  text+=" which only Debian has: they are beside this file, as $(joined "${names[@]}")"
  [ ${#links[@]} -eq 0 ] || text+="; of the names they use, $(joined "${links[@]}")"
  printf '\n%s\n' "$(fold -s -w 76 <<<"$text." | sed 's/ *$//')"
}
joined() { local IFS=,; sed 's/,/, /g' <<<"$*"; }

# The notices of a stage's third-party code, for a package whose copy of our
# licence is the file licence-file; with how to relink, where glibc is in it.
notices() { # stage licence-file
  local relink=()
  [ ! -e "$1/relink" ] || read -r -a relink <"$1/relink"
  packaging/third-party/render notices "$(stage_env "$1" version)" "$1/components.json" "$2" \
    "${relink[@]}"
}
