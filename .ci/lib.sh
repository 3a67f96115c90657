# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Helpers of .ci/run, .ci/checks and packaging/dist; `logs` names the folder
# for the logs of checks run in the background.

# The version, from project() in CMakeLists.txt, where it is written once.
project_version() { sed -n 's/^project(cerchi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt; }

step() { printf '\n=== %s (at %ss)\n' "$*" "$SECONDS"; }

# Longer checks run in the background while the others go on, each in a
# process group of its own; `await` shows a check's output and fails if it
# failed (its end if it passed, unless told to be quiet).
# shellcheck disable=SC2154 # the caller sets logs
in_background() { # name command...
  set -m # job control: the job gets a process group of its own
  "${@:2}" >"$logs/$1.log" 2>&1 &
  echo "$!" >"$logs/$1.pid"
  set +m
}

# Ends every background check still running, by process group, and waits
# for it; then the Wine servers of the prefixes under the folders given,
# which leave their group. For an exit trap: nothing is left running.
end_background() { # folder...
  local pid_file pid prefix
  for pid_file in "$logs"/*.pid; do
    [ -e "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  local folder
  for folder in "$@"; do
    for prefix in "$folder"/build/wine-* "$folder"/build/*/wine-*; do
      [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
  done
}
await() { # name [quiet]
  local status=0
  wait "$(cat "$logs/$1.pid")" || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$logs/$1.log"
    echo "$1 failed"
    exit 1
  fi
  [ "${2:-}" = quiet ] || tail -5 "$logs/$1.log"
}

# Runs a command that runs tests; a test it reports skipped fails the check.
no_skips() { # command...
  local status=0
  "$@" 2>&1 | tee "$logs/no-skips.log" || status=$?
  [ "$status" -eq 0 ] || exit "$status"
  if grep -qE 'The following tests did not run|\*\*\*Skipped|^\[  SKIPPED \]' "$logs/no-skips.log"; then
    echo "tests were skipped; every test must run"
    exit 1
  fi
}

# Fails unless two files hold the same bytes, and then says where they
# differ: diffoscope's report where it is installed, else cmp's first byte.
same_bytes() { # expected actual
  cmp -s -- "$1" "$2" && return 0
  echo "$1 and $2 differ:"
  if command -v diffoscope >/dev/null; then
    diffoscope --text - -- "$1" "$2" | head -200 || true
  else
    cmp -- "$1" "$2" || true
    echo "(diffoscope, where installed, says where)"
  fi
  return 1
}
