#!/usr/bin/env bash
# xsp-cli end to end: sessions, frame files, fonts, a card image written and read back.
set -euo pipefail
cli=$1
ilda=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every command answers --help.
for c in session frames anim font text card raw laser; do
  "$cli" "$c" --help >/dev/null || fail "$c --help"
done
if "$cli" nosuchcommand >/dev/null 2>&1; then fail "unknown command accepted"; fi

# The start-up show: 880 CR LF lines; a resave gives the same bytes.
"$cli" session new "$work/a.kvs"
[ "$(wc -l < "$work/a.kvs")" -eq 880 ] || fail "session new: not 880 lines"
[ "$(grep -c $'\r$' "$work/a.kvs")" -eq 880 ] || fail "session new: not CR LF"
"$cli" session resave "$work/a.kvs" "$work/b.kvs"
cmp -s "$work/a.kvs" "$work/b.kvs" || fail "resave changed the bytes"
"$cli" session dump "$work/a.kvs" > "$work/a.json"
grep -q '"SMS to Laser"' "$work/a.json" || fail "dump lacks text 64"
# --explain: each value with the window's explanation, range and default.
"$cli" session dump --explain "$work/a.kvs" > "$work/a.txt"
grep -q '^  glb_pps = 20000$' "$work/a.txt" || fail "explain lacks glb_pps"
grep -q '^      PPS: .*Range 5000 to 50000 points per second; default 20000\. ' "$work/a.txt" ||
  fail "explain lacks the point rate's explanation"
grep -q '^Text 64 "Text64"$' "$work/a.txt" || fail "explain lacks text 64"
grep -q '^  val = "SMS to Laser"$' "$work/a.txt" || fail "explain lacks text 64's value"
grep -q '^      Speed: How fast the player runs this text' "$work/a.txt" || fail "explain lacks the text speed"
! grep -q '^Animation ' "$work/a.txt" || fail "explain lists animation slots without a file"
# The field reference of the manual: every explanation with its range and default.
"$cli" session fields > "$work/fields.md"
grep -q '^| PPS | The player.s global point rate: .* | 5000 to 50000 points per second | 20000 |$' "$work/fields.md" ||
  fail "fields lacks the point rate"
grep -q '^| PicRep | Picture repeat: ' "$work/fields.md" || fail "fields lacks the animation grid's PicRep"
[ "$(grep -c '^## ' "$work/fields.md")" -ge 10 ] || fail "fields lacks groups"

# A file that is no session fails with a message and a non-zero exit.
printf 'junk\r\n' > "$work/junk.kvs"
if "$cli" session resave "$work/junk.kvs" "$work/c.kvs" 2>/dev/null; then fail "junk session accepted"; fi
[ ! -e "$work/c.kvs" ] || fail "a failed load wrote a file"

# Import: the chosen parts of another session, as the import dialog does.
sed 's/^1;1;16;0;0;0;20000;/7;8;16;0;0;0;25000;/' "$work/a.kvs" > "$work/src.kvs"
"$cli" session import "$work/src.kvs" "$work/a.kvs" --out "$work/imp.kvs" --globals
grep -q $'^1;1;16;0;0;0;25000;' "$work/imp.kvs" || fail "import --globals did not take glb_pps"
"$cli" session import "$work/src.kvs" "$work/a.kvs" --out "$work/imp2.kvs" --all
grep -q $'^7;8;16;0;0;0;25000;' "$work/imp2.kvs" || fail "import --all did not take the DMX addresses"
sed '2s/.*/# 1.1\r/' "$work/src.kvs" > "$work/old.kvs"
if "$cli" session import "$work/old.kvs" "$work/a.kvs" --out "$work/imp3.kvs" --beams 2>/dev/null; then
  fail "a 1.1 file offered beams"
fi
[ ! -e "$work/imp3.kvs" ] || fail "a refused import wrote a file"
# A row that cannot be read, or a file that ends early: file and line named, nothing written.
sed '536s/^0;0;/0;x;/' "$work/a.kvs" > "$work/bad.kvs"
if "$cli" session import "$work/bad.kvs" "$work/a.kvs" --out "$work/imp4.kvs" --anim-dmx 2>"$work/err.txt"; then
  fail "a broken import succeeded"
fi
grep -q "bad.kvs, line 536: 'x' is not a valid integer value" "$work/err.txt" || fail "import error: $(cat "$work/err.txt")"
[ ! -e "$work/imp4.kvs" ] || fail "a failed import wrote a file"
head -n 411 "$work/a.kvs" > "$work/short.kvs"
if "$cli" session resave "$work/short.kvs" "$work/c.kvs" 2>"$work/err.txt"; then fail "a short session loaded"; fi
grep -q "short.kvs, line 412: the file ends here, a row of the textsettings section was expected" "$work/err.txt" ||
  fail "short session: $(cat "$work/err.txt")"
[ ! -e "$work/c.kvs" ] || fail "a failed resave wrote a file"

# Outputs that are not ours to replace: a message, exit 1, nothing changed.
# (Runs "$1" with its arguments and expects exit code $2, the message $3 on stderr.)
expect_exit() {
  local code=$1 text=$2; shift 2
  local rc=0
  "$@" >/dev/null 2>"$work/err.txt" || rc=$?
  [ "$rc" -eq "$code" ] || fail "$* exited $rc, not $code"
  grep -qF -- "$text" "$work/err.txt" || fail "$* did not say '$text': $(cat "$work/err.txt")"
}
mkfifo "$work/pipe.kvs"
expect_exit 1 "not a regular file (a FIFO)" "$cli" session new "$work/pipe.kvs"
[ -p "$work/pipe.kvs" ] || fail "the FIFO was replaced"
mkdir "$work/folder.png"
expect_exit 1 "not a regular file (a folder)" "$cli" text render "HI" --step 0 --out "$work/folder.png"
ln -s a.kvs "$work/link.kvs"
"$cli" session resave "$work/a.kvs" "$work/link.kvs"
[ -L "$work/link.kvs" ] && cmp -s "$work/a.kvs" "$work/b.kvs" || fail "a save replaced the symlink"
cp "$cli" "$work/program.img"
sum=$(md5sum < "$work/program.img")
expect_exit 1 "no boot sector signature" "$cli" card write "$work/a.kvs" --to "$work/program.img"
[ "$(md5sum < "$work/program.img")" = "$sum" ] || fail "card write changed a file that is no card"
expect_exit 1 "No card drive" "$cli" card write "$work/a.kvs" --to "$work/pipe.kvs"
# Said once, by the command: not a second time as the core's "Problem" message.
[ "$(grep -c '^xsp-cli:' "$work/err.txt")" -eq 1 ] && grep -qF "xsp-cli: card write: Cannot open the card drive" \
  "$work/err.txt" || fail "the failed write's message reads wrong: $(cat "$work/err.txt")"

# Fonts and running text.
"$cli" font info --ttf Arial --size 24 --json | grep -q '"frames": 107' || fail "font info"
"$cli" text render "HELLO" --step 10 --out "$work/t.png" >/dev/null
[ -s "$work/t.png" ] || fail "text render wrote no picture"

# A show with a real ILDA file, written to a FAT16 image and read back.
if [ -n "$ilda" ] && [ -f "$ilda/lines.ild" ] && command -v mkfs.fat >/dev/null; then
  "$cli" frames info "$ilda/lines.ild" --json | grep -q '"frames"' || fail "frames info"
  "$cli" frames render "$ilda/lines.ild" --frame 0 --out "$work/f.png"
  [ -s "$work/f.png" ] || fail "frames render wrote no picture"
  "$cli" anim convert "$ilda/lines.ild" --out "$work/lines.ara" >/dev/null
  [ -s "$work/lines.ara" ] || fail "anim convert wrote nothing"
  # Put the ILDA file into slot 1 of the session (the anims row's file column).
  awk -v f="$ilda/lines.ild" 'BEGIN{FS=OFS=";"} /^0;Anim01;/ && !done {sub(/\r$/,""); $2="LINES"; $3=f; print $0 "\r"; done=1; next} {print}' \
    "$work/a.kvs" > "$work/show.kvs"
  truncate -s 32M "$work/card.img"
  mkfs.fat -F 16 "$work/card.img" >/dev/null
  "$cli" card write "$work/show.kvs" --to "$work/card.img" 2>/dev/null
  # Over a show: --no-overwrite keeps it; a plain write goes ahead and says what it replaced.
  sum=$(md5sum < "$work/card.img")
  expect_exit 1 "holds a show with 1 animation(s); nothing written" \
    "$cli" card write "$work/show.kvs" --to "$work/card.img" --no-overwrite
  [ "$(md5sum < "$work/card.img")" = "$sum" ] || fail "card write --no-overwrite changed the card"
  "$cli" card write "$work/show.kvs" --to "$work/card.img" 2>/dev/null | grep -q "; replaced a show with 1 animation(s)$" ||
    fail "card write did not say what it replaced"
  "$cli" card list "$work/card.img" --json > "$work/list.json"
  grep -q 'SMS to Laser' "$work/list.json" || fail "card list lacks text 64"
  "$cli" card read "$work/card.img" --session "$work/back.kvs"
  [ "$(wc -l < "$work/back.kvs")" -ge 880 ] || fail "card read: short session"
  # Read-only: an image the user may only read is still read.
  chmod 0444 "$work/card.img"
  "$cli" card list "$work/card.img" >/dev/null || fail "card list of a read-only image"
  chmod 0644 "$work/card.img"
  # The session read from the card names the card's animations, saved beside it: it writes
  # again. Without those files its slots name none, and writing it says so (exit 3).
  [ -f "$work/back.anims/01_LINES.ara" ] || fail "card read: no back.anims/01_LINES.ara"
  cp "$work/card.img" "$work/card2.img"
  "$cli" card write "$work/back.kvs" --to "$work/card2.img" >/dev/null || fail "card write of a read card"
  sed 's|'"$work"'/back.anims/01_LINES.ara||' "$work/back.kvs" > "$work/bare.kvs"
  expect_exit 3 "1 animation slots have no frame file (read from a card; use card copy)" \
    "$cli" card write "$work/bare.kvs" --to "$work/card2.img"
  # A slot whose frame file is gone: written without it (exit 3), raw reports it (exit 3).
  sed 's|'"$ilda"'/lines.ild|'"$work"'/gone.ild|' "$work/show.kvs" > "$work/gone.kvs"
  expect_exit 3 "cannot be read" "$cli" card write "$work/gone.kvs" --to "$work/card2.img"
  expect_exit 3 "gone.ild" "$cli" raw "$work/gone.kvs"
  if command -v fsck.fat >/dev/null; then fsck.fat -n "$work/card.img" >/dev/null || fail "fsck after card write"; fi
fi
echo "cli end to end: ok"
