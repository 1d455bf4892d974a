#!/usr/bin/env bash
# The desktop's disk services for the card drive tests: the system bus, udev
# and udisks2 (polkitd starts by bus activation), started as root where they
# are not running, and stopped again by the process ids this script noted.
#
#   desktop-disks.sh start STATE   start what is missing; notes it in the folder STATE
#   desktop-disks.sh stop STATE    stop what start started, remove the rules allow wrote
#   desktop-disks.sh allow STATE USER   a polkit rule that grants USER the udisks actions
#   desktop-disks.sh deny STATE USER    removes that rule again
#   desktop-disks.sh user NAME     makes sure the account NAME exists (not in the disk group)
#
# start exits 77 and says why when the services cannot run here (not root, no
# udisks2 or udev installed, no loop device).
set -euo pipefail

kUdisksd=/usr/libexec/udisks2/udisksd
kRulesDir=/etc/polkit-1/rules.d

say() { echo "desktop-disks: $*" >&2; }

bus_has() {  # a name has an owner on the system bus
  dbus-send --system --print-reply=literal --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    "string:$1" 2>/dev/null | grep -q true
}

bus_up() { dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1; }

owner_pid() {  # the process id of a name's owner on the system bus
  dbus-send --system --print-reply=literal --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '{print $2}'
}

wait_for() {  # up to $1 tenths of a second for the command after it
  local tries=$1; shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

note() { echo "$1 $2" >> "$state/pids"; }

start() {
  [ "$(id -u)" -eq 0 ] || { echo "not root: the disk services cannot be started"; exit 77; }
  [ -x "$kUdisksd" ] || { echo "udisks2 is not installed ($kUdisksd)"; exit 77; }
  command -v udevadm >/dev/null && [ -x /lib/systemd/systemd-udevd ] || { echo "udev is not installed"; exit 77; }
  command -v dbus-daemon >/dev/null || { echo "dbus-daemon is not installed"; exit 77; }
  [ -e /dev/loop-control ] || { echo "no loop devices (/dev/loop-control)"; exit 77; }
  : > "$state/pids"
  if ! bus_up; then
    mkdir -p /run/dbus
    rm -f /run/dbus/pid
    local pid
    pid=$(dbus-daemon --system --fork --print-pid)
    note dbus-daemon "$pid"
    wait_for 50 bus_up || { say "the system bus did not start"; exit 1; }
  fi
  # polkitd comes by bus activation; one that this run brings up is stopped with it.
  bus_has org.freedesktop.PolicyKit1 && echo 1 > "$state/polkit-was-running" || rm -f "$state/polkit-was-running"
  if ! udevadm control --ping >/dev/null 2>&1; then
    /lib/systemd/systemd-udevd >/dev/null 2>&1 &
    note systemd-udevd $!
    wait_for 50 udevadm control --ping >/dev/null 2>&1 || { say "udevd did not start"; exit 1; }
    udevadm trigger --action=add >/dev/null 2>&1 || true
    udevadm settle --timeout=30 || true
  fi
  if ! bus_has org.freedesktop.UDisks2; then
    "$kUdisksd" >"$state/udisksd.log" 2>&1 &
    note udisksd $!
    wait_for 100 bus_has org.freedesktop.UDisks2 || { say "udisksd did not start (see $state/udisksd.log)"; exit 1; }
  fi
}

stop() {
  [ -f "$state/rules" ] && while read -r rule; do rm -f "$rule"; done < "$state/rules"
  rm -f "$state/rules"
  if [ ! -f "$state/polkit-was-running" ]; then
    local polkit
    polkit=$(owner_pid org.freedesktop.PolicyKit1 || true)
    [ -n "$polkit" ] && echo "polkitd $polkit" >> "$state/pids"
  fi
  [ -f "$state/pids" ] || return 0
  # The last started first: udisksd and polkitd before the bus they are on.
  tac "$state/pids" | while read -r name pid; do
    [ "$name" = dbus-daemon ] && continue
    kill "$pid" 2>/dev/null || true
  done
  tac "$state/pids" | while read -r name pid; do
    local tries=50
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
    if [ "$name" = dbus-daemon ]; then
      kill "$pid" 2>/dev/null || true
      rm -f /run/dbus/pid
    fi
  done
  rm -f "$state/pids"
}

allow() {
  local user=$1 rule="$kRulesDir/49-xsp-card-test-$1.rules"
  mkdir -p "$kRulesDir"
  cat > "$rule" <<EOF
// Written by the XSP card drive tests, removed when they end.
polkit.addRule(function(action, subject) {
  if (action.id.indexOf("org.freedesktop.udisks2.") == 0 && subject.user == "$user")
    return polkit.Result.YES;
});
EOF
  echo "$rule" >> "$state/rules"
  sleep 1  # polkitd reads its rules again when the folder changes
}

deny() {
  rm -f "$kRulesDir/49-xsp-card-test-$1.rules"
  sleep 1
}

user() {
  if ! id "$1" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /bin/sh "$1"
  fi
  if id -nG "$1" | tr ' ' '\n' | grep -qx disk; then
    say "$1 is in the disk group"
    exit 1
  fi
}

cmd=${1:-}
case "$cmd" in
  start | stop | allow | deny)
    state=${2:?a state folder}
    mkdir -p "$state"
    "$cmd" "${@:3}"
    ;;
  user) user "${2:?a user name}" ;;
  *)
    sed -n '2,13p' "$0" >&2
    exit 2
    ;;
esac
