#!/usr/bin/env bash
# Opens Tandeo on the demonstration server, from a fresh clone:
#   - installs the Debian packages that are missing (scripts/setup.sh --deps),
#   - builds tandeo and tandeo-sim,
#   - creates the demo database in a temporary folder,
#   - starts tandeo-sim on a free loopback port,
#   - prints the demo sign-on codes and patients,
#   - opens Tandeo for the established demo patient,
#   - offers to open the patient again on the same server when Tandeo ends,
#   - and then stops the server, keeping its log (one line per call) in
#     <build folder>/demo-logs/ and printing where.
#
#   scripts/demo.sh                 sign on with the printed codes
#   scripts/demo.sh --identified    the server signs you on as IRWIN,PAT (no codes)
#   scripts/demo.sh --patient DFN   another demo patient (see the printed list)
#
# TANDEO_BUILD_DIR picks the build folder (default: build/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TANDEO_BUILD_DIR:-$here/build}"

identified=0
patient=""
while [ $# -gt 0 ]; do
  case "$1" in
    --identified) identified=1 ;;
    --patient)
      [ $# -ge 2 ] || { echo "demo: --patient needs a patient number (see scripts/demo.sh --help)" >&2; exit 2; }
      shift; patient="$1" ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "demo: unknown option $1 (see scripts/demo.sh --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: there is no display here (DISPLAY and WAYLAND_DISPLAY are empty), so Tandeo's"
  echo "      window cannot open. To look at the windows without a display, render them to"
  echo "      pictures with:  scripts/screenshots.sh"
  exit 1
fi

"$here/scripts/setup.sh" --deps
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${TANDEO_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build_dir" -j "$(nproc)" --target tandeo tandeo-sim

sim="$build_dir/sim/tandeo-sim"
tandeo="$build_dir/app/tandeo"

work="$(mktemp -d "${TMPDIR:-/tmp}/tandeo-demo.XXXXXX")"
# The server's log outlives the run, so that what the calls did can be read
# after Tandeo ends; the database and the rest of the run's folder do not.
log_dir="$build_dir/demo-logs"
mkdir -p "$log_dir"
server_log="$log_dir/tandeo-sim-$(date +%Y%m%d-%H%M%S)-$$.log"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  if [ -s "$server_log" ]; then
    echo "demo: the server's log is kept in $server_log"
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

"$sim" --create-demo "$work/demo.db" | tee "$work/summary.txt"
if [ -z "$patient" ]; then
  # The established patient of the demo's list ("  101  NAME  established: ...").
  patient="$(awk '$0 ~ / established:/ {print $1; exit}' "$work/summary.txt")"
fi

server_args=(--db "$work/demo.db" --port 0 --log "$server_log")
[ "$identified" -eq 1 ] && server_args+=(--identity-signon)
"$sim" "${server_args[@]}" >"$work/port" 2>"$work/server.err" &
server_pid=$!

# The server prints the port it listens on as its first line.
port=""
for _ in $(seq 1 100); do
  port="$(head -n 1 "$work/port" 2>/dev/null || true)"
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "demo: tandeo-sim did not start:" >&2
    cat "$work/server.err" "$server_log" >&2 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "demo: tandeo-sim did not report its port" >&2
  exit 1
fi

echo
echo "tandeo-sim is listening on 127.0.0.1:$port; its log: $server_log"
if [ "$identified" -eq 1 ]; then
  echo "The server signs you on without codes (as IRWIN,PAT)."
else
  echo "Sign on with one of the codes above, e.g. access code PHARM1234, verify code PHARM.5678."
fi
echo "Opening Tandeo for patient $patient: $tandeo S=127.0.0.1 P=$port D=$patient"
echo

# After Tandeo ends the same server and database stay up as long as the user
# wants to reopen the patient (to see what a completed visit filed).
while true; do
  status=0
  "$tandeo" "S=127.0.0.1" "P=$port" "D=$patient" || status=$?
  [ -t 0 ] || break
  printf 'demo: Tandeo ended. Open patient %s again on the same server? [y/N] ' "$patient"
  read -r again || break
  case "$again" in [yY]*) ;; *) break ;; esac
done
echo "demo: stopping tandeo-sim."
exit "$status"
