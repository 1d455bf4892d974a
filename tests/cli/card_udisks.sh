#!/usr/bin/env bash
# A user without access to the disk devices writes a card through the
# desktop's disk service (udisks2 with polkit), as in a desktop session: loop
# devices attached with udisksctl stand in for a card reader. Needs root (to
# start the services and to be the test user); skips (77) with the reason
# where that cannot be had.
set -euo pipefail
cli=$1
helper=$2
user=${XSP_CARD_TEST_USER:-xsp-cardtest}

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "not root: the disk services and the test user need root"
command -v udisksctl >/dev/null || skip "udisks2 is not installed"
command -v mkfs.fat >/dev/null && command -v mkfs.ext4 >/dev/null || skip "mkfs.fat or mkfs.ext4 missing"
command -v jq >/dev/null || skip "jq is not installed"

work=$(mktemp -d)
chmod 755 "$work"
state="$work/state"
loops=()
cleanup() {
  # Only the loop devices still on this test's images: a number may have been taken again since.
  for l in "${loops[@]+"${loops[@]}"}"; do
    case "$(losetup -n -O BACK-FILE "$l" 2>/dev/null)" in
      "$work"/*)
        udisksctl unmount --no-user-interaction -b "$l" >/dev/null 2>&1 || true
        losetup -d "$l" 2>/dev/null || true
        ;;
    esac
  done
  bash "$helper" stop "$state" || true
  rm -rf "$work"
}
trap cleanup EXIT

rc=0
bash "$helper" start "$state" >"$work/why" || rc=$?
[ "$rc" -ne 77 ] || skip "$(cat "$work/why")"
[ "$rc" -eq 0 ] || fail "the disk services did not start: $(cat "$work/why")"
bash "$helper" user "$user"
bash "$helper" allow "$state" "$user"

mkdir -p "$work/config"
chown "$user" "$work/config"
as_user() { runuser -u "$user" -- env XDG_CONFIG_HOME="$work/config" HOME="$work/config" "$@"; }

# Attaches an image as the user; the loop device is in $attached (and detached at the end).
attach() {
  local out
  out=$(as_user udisksctl loop-setup --no-user-interaction -f "$1") || fail "loop-setup $1: $out"
  attached=${out##* as }
  attached=${attached%.}
  udevadm settle --timeout=10 || true
  loops+=("$attached")
}

# The drives as the user's xsp-cli lists them.
drives() { as_user "$cli" card drives --json > "$work/drives.json" || fail "card drives failed"; }
listed() { jq -e --arg d "$1" '.drives[] | select(.device == $d)' "$work/drives.json" >/dev/null; }

# Runs the command after $1 (the expected exit code) as the user; stderr in err.txt, stdout in out.txt.
expect() {
  local want=$1 rc=0
  shift
  as_user "$@" >"$work/out.txt" 2>"$work/err.txt" || rc=$?
  [ "$rc" -eq "$want" ] || fail "$* exited $rc, not $want: $(cat "$work/err.txt")"
}
one_message() {
  [ "$(grep -c '^xsp-cli:' "$work/err.txt")" -eq 1 ] || fail "not one message: $(cat "$work/err.txt")"
}

# ---- a FAT16 card in a loop device the user attached ---------------------------------------------
truncate -s 64M "$work/card.img"
mkfs.fat -F 16 -n ZEPHRA "$work/card.img" >/dev/null
chown "$user" "$work/card.img"
attach "$work/card.img"
card=$attached
[ -b "$card" ] || fail "no loop device for the card"
as_user test -r "$card" && skip "$user can open $card itself: nothing to test"

drives
[ "$(jq -r .source "$work/drives.json")" = udisks2 ] || fail "drives not from udisks2: $(cat "$work/drives.json")"
listed "$card" || fail "$card not listed: $(cat "$work/drives.json")"
jq -e --arg d "$card" '.drives[] | select(.device == $d) | .label == "ZEPHRA" and .bytes == 67108864 and .loop' \
  "$work/drives.json" >/dev/null || fail "label or size of $card: $(cat "$work/drives.json")"

# A second card attached appears, and goes when detached.
truncate -s 32M "$work/second.img"
mkfs.fat -F 16 -n SECOND "$work/second.img" >/dev/null
chown "$user" "$work/second.img"
attach "$work/second.img"
second=$attached
drives
listed "$second" || fail "the second card $second not listed"
as_user udisksctl loop-delete --no-user-interaction -b "$second" >/dev/null
udevadm settle --timeout=10 || true
drives
listed "$second" && fail "$second still listed after it was detached"
listed "$card" || fail "$card gone with the second card"

# ---- written through udisks, verified, and the card holds the show -------------------------------
as_user "$cli" session new "$work/config/show.kvs"
expect 0 "$cli" card write "$work/config/show.kvs" --to "$card"
grep -q "verified" "$work/out.txt" || fail "write not verified: $(cat "$work/out.txt")"
expect 0 "$cli" card verify "$card"
grep -qi "the card is valid" "$work/out.txt" || fail "card verify: $(cat "$work/out.txt")"

# ---- without the polkit rule: not authorised, once, and the card untouched -----------------------
bash "$helper" deny "$state" "$user"
sync
sum=$(sha256sum < "$work/card.img")
expect 1 "$cli" card write "$work/config/show.kvs" --to "$card"
grep -q "Not authorised to write to ZEPHRA ($card)" "$work/err.txt" || fail "no 'Not authorised': $(cat "$work/err.txt")"
one_message
sync
[ "$(sha256sum < "$work/card.img")" = "$sum" ] || fail "a refused write changed the card"
bash "$helper" allow "$state" "$user"

# ---- without the disk service: the permission failure says what to do, once ---------------------
rc=0
runuser -u "$user" -- env XDG_CONFIG_HOME="$work/config" DBUS_SYSTEM_BUS_ADDRESS=unix:path="$work/no-bus" \
  "$cli" card write "$work/config/show.kvs" --to "$card" >/dev/null 2>"$work/err.txt" || rc=$?
[ "$rc" -eq 1 ] || fail "write without the disk service exited $rc"
grep -q "Permission denied; no disk service (udisks2)" "$work/err.txt" || fail "no advice: $(cat "$work/err.txt")"
one_message

# ---- --eject detaches the loop device and says the card can be removed ---------------------------
expect 0 "$cli" card write "$work/config/show.kvs" --to "$card" --eject
grep -q "the card can be removed" "$work/out.txt" || fail "eject text: $(cat "$work/out.txt")"
udevadm settle --timeout=10 || true
drives
listed "$card" && fail "$card still listed after --eject"
[ -z "$(losetup -n -O BACK-FILE "$card" 2>/dev/null)" ] || fail "$card still attached after --eject"

# ---- a mounted card: refused without --unmount, unmounted with it ---------------------------------
truncate -s 32M "$work/ext.img"
mkfs.ext4 -q -L EXTCARD "$work/ext.img"
chown "$user" "$work/ext.img"
attach "$work/ext.img"
ext=$attached
as_user udisksctl mount --no-user-interaction -b "$ext" >/dev/null || fail "cannot mount $ext"
drives
jq -e --arg d "$ext" '.drives[] | select(.device == $d) | .mountPoints | length == 1' "$work/drives.json" \
  >/dev/null || fail "$ext not listed as mounted: $(cat "$work/drives.json")"
expect 1 "$cli" card write "$work/config/show.kvs" --to "$ext"
grep -q "EXTCARD ($ext) is mounted at .*give --unmount" "$work/err.txt" || fail "mounted: $(cat "$work/err.txt")"
one_message
grep -q "^$ext " /proc/mounts || fail "$ext unmounted without --unmount"
# Reading a mounted card needs no unmount (and finds no FAT volume here).
expect 2 "$cli" card verify "$ext"
grep -qi "FAT volume" "$work/err.txt" || fail "verify of the mounted card: $(cat "$work/err.txt")"
expect 1 "$cli" card write "$work/config/show.kvs" --to "$ext" --unmount
grep -q "No FAT volume on the drive" "$work/err.txt" || fail "not refused as no FAT16: $(cat "$work/err.txt")"
one_message
grep -q "^$ext " /proc/mounts && fail "$ext still mounted after --unmount"

# card eject on its own.
expect 0 "$cli" card eject "$ext"
grep -q "the card can be removed" "$work/out.txt" || fail "card eject: $(cat "$work/out.txt")"

echo "card drives through udisks2: all checks passed"
