# Helpers for a screen reader on the X server that x11session.sh started: a
# session bus of our own with the accessibility bus on it, and Orca, which
# writes every line it would speak into its debug log, so no speech
# synthesiser is needed. Sourced after x11session.sh; a11y_stop ends Orca,
# x11_cleanup everything started here.

# Orca's log and process, and the file of the lines it has spoken so far;
# a11y_start sets them.
orca_log=
orca_pid=
spoken_file=

# Runs the orca program given first, its spoken lines going to the file
# given second, with the arguments after them. Orca writes its debug log
# through a block buffer, so a line could wait there for the next few
# kilobytes; here each line reaches the file at once. Each line it speaks
# is also written to the spoken lines, one a line: an utterance of several
# lines (a message of two) is joined into one. The log grows by megabytes
# in a game; the test reads the spoken lines alone, not the log again and
# again.
orca_logging_speech='
import runpy, sys
from orca import debug
write_line = debug.println
mark = "SPEECH OUTPUT: \x27"
spoken = open(sys.argv[2], "a", encoding="utf-8", buffering=1)
def println(level, text="", timestamp=False):
    write_line(level, text, timestamp)
    if debug.debugFile:
        debug.debugFile.flush()
    if level >= debug.debugLevel and text.startswith(mark):
        spoken.write(text[len(mark):].split("\x27", 1)[0].replace("\n", " ") + "\n")
debug.println = println
program = sys.argv[1]
sys.argv = ["orca"] + sys.argv[3:]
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
  spoken_file=$logs/spoken.txt
  : >"$spoken_file"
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
    "$interpreter" -c "$orca_logging_speech" "$program" "$spoken_file" --debug-file "$orca_log" &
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

# Every line Orca has spoken so far, one a line.
spoken_lines() {
  cat "$spoken_file" 2>/dev/null
}

# Orca has spoken a line that holds $1.
heard() {
  grep -qF -- "$1" "$spoken_file" 2>/dev/null
}

# How many of its lines hold $1.
times_heard() {
  grep -cF -- "$1" "$spoken_file" 2>/dev/null || true
}

# Waits up to $1 seconds for a line that holds $2.
await_heard() {
  await "$1" heard "$2"
}
