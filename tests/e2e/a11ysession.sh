# Helpers for a screen reader on the X server that x11session.sh started: a
# session bus of our own with the accessibility bus on it, and Orca, which
# writes every line it would speak into its debug log, so no speech
# synthesiser is needed. Sourced after x11session.sh; a11y_stop ends Orca,
# x11_cleanup everything started here.

# Orca's log and process; a11y_start sets them.
orca_log=
orca_pid=

# Runs the orca program given first with the arguments after it. Orca
# writes its debug log through a block buffer, so a line could wait there
# for the next few kilobytes; here each line reaches the file at once.
orca_flushing_log='
import runpy, sys
from orca import debug
write_line = debug.println
def println(*args, **kwargs):
    write_line(*args, **kwargs)
    if debug.debugFile:
        debug.debugFile.flush()
debug.println = println
program = sys.argv[1]
sys.argv = ["orca"] + sys.argv[2:]
runpy.run_path(program, run_name="__main__")
'

# The place Debian keeps the accessibility bus's launcher.
a11y_launcher() {
  local path
  for path in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $path ]] && { echo "$path"; return 0; }
  done
  return 1
}

# Skips the test, with the reason, when no Orca can run here.
a11y_require() {
  local tool
  for tool in orca dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh --tests)"
  done
  a11y_launcher >/dev/null || skip "at-spi-bus-launcher is missing (scripts/install-deps.sh --tests)"
  # Orca refuses to start beside another Orca of the same user, and would
  # end it when told to replace it.
  pgrep -u "$(id -u)" -x orca >/dev/null && skip "another Orca of this user is running"
  return 0
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# Starts a session bus (exported as DBUS_SESSION_BUS_ADDRESS), the
# accessibility bus beside it, and Orca, with a home and settings of its own
# in the scratch folder $2; waits until Orca says it is on. Logs go to
# folder $1.
a11y_start() {
  local logs=$1 folder=$2
  mkdir -p "$folder/home" "$folder/runtime"
  chmod 700 "$folder/runtime"
  local fifo address=
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$fifo" >"$logs/dbus.log" 2>&1 &
  x11_track $!
  read -r -t 30 address <"$fifo" || true
  rm -f "$fifo"
  [[ -n $address ]] || fail "the session bus did not start (see $logs/dbus.log)"
  export DBUS_SESSION_BUS_ADDRESS=$address

  XDG_RUNTIME_DIR="$folder/runtime" "$(a11y_launcher)" --launch-immediately >"$logs/at-spi.log" 2>&1 &
  x11_track $!
  # Asked without starting it: the session bus would start a launcher of
  # its own for a question to the name.
  await 30 bash -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'" ||
    fail "the accessibility bus did not start (see $logs/at-spi.log)"

  orca_log=$logs/orca.log
  # Its own home and settings; the speech server it would start refuses.
  (
    export HOME="$folder/home" XDG_RUNTIME_DIR="$folder/runtime"
    export XDG_CONFIG_HOME="$folder/home/.config" XDG_DATA_HOME="$folder/home/.local/share"
    export XDG_CACHE_HOME="$folder/home/.cache"
    export SPEECHD_CMD="$(command -v false)"
    program=$(command -v orca)
    # The interpreter Orca names, whose modules it finds.
    read -r interpreter _ < <(sed -n '1s/^#! *//p' "$program")
    # A child of this shell, so that its end by a signal is not reported.
    "$interpreter" -c "$orca_flushing_log" "$program" --debug-file "$orca_log" &
    echo $! >"$folder/orca.pid"
    wait
  ) >"$logs/orca.out" 2>&1 &
  x11_track $!
  await 10 test -s "$folder/orca.pid" || fail "Orca did not start"
  orca_pid=$(cat "$folder/orca.pid")
  await 60 heard "Screen reader on" || skip "Orca did not start (see $logs/orca.out)"
  note "Orca on the accessibility bus of $DBUS_SESSION_BUS_ADDRESS"
}

# Ends Orca while the buses still run. Its own goodbye can hang on the bus
# once the game is gone; it keeps nothing, so the plain signal follows.
a11y_stop() {
  [[ -n $orca_pid ]] || return 0
  kill "$orca_pid" 2>/dev/null || return 0
  await 3 bash -c "! kill -0 $orca_pid 2>/dev/null" || kill -KILL "$orca_pid" 2>/dev/null || true
  await 10 bash -c "! kill -0 $orca_pid 2>/dev/null" || true
}

# Every line Orca has spoken so far, one a line; an utterance that runs over
# several lines of the log (a message of two lines) is joined into one.
spoken_lines() {
  awk -v mark=" - SPEECH OUTPUT: '" -v q="'" '
    index($0, mark) { text = substr($0, index($0, mark) + length(mark)); open = 1 }
    !index($0, mark) && open { line = $0; sub(/^ +/, "", line); text = text " " line }
    open && index(text, q) { print substr(text, 1, index(text, q) - 1); open = 0 }
  ' "$orca_log" 2>/dev/null
}

# Orca has spoken a line that holds $1.
heard() {
  grep -qF -- "$1" <<<"$(spoken_lines)"
}

# How many of its lines hold $1.
times_heard() {
  grep -cF -- "$1" <<<"$(spoken_lines)" || true
}

# Waits up to $1 seconds for a line that holds $2.
await_heard() {
  await "$1" heard "$2"
}
