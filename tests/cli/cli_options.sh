#!/usr/bin/env bash
# xsp-cli's command line itself: version, help, exit codes, option places, JSON texts.
set -euo pipefail
cli=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
fail() { echo "FAIL: $*" >&2; exit 1; }
# status CODE COMMAND...: runs COMMAND and checks its exit code.
status() {
  local want=$1 got=0
  shift
  "$@" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" -eq "$want" ] || fail "$* exited $got, not $want: $(cat "$work/err")"
}

[ "$("$cli" --version)" = "xsp-cli $version" ] || fail "--version"

# Help everywhere; a group without its subcommand, an unknown command or a
# wrong option are errors with their own exit codes.
for c in "session new" "session resave" "session dump" "frames info" "frames render" "anim convert" \
         "font info" "text render" "card write" "card read" "card list" "card phones" raw "laser list" \
         "laser play"; do
  status 0 "$cli" $c --help
  grep -q "Usage: xsp-cli $c" "$work/out" || fail "$c --help: $(head -2 "$work/out")"
done
status 2 "$cli"
status 2 "$cli" frames
grep -q "Usage: xsp-cli frames" "$work/err" || fail "frames alone prints no help"
status 2 "$cli" nosuchcommand
status 1 "$cli" frames info --nosuchoption x.ild
grep -q "^xsp-cli: frames info: .*--nosuchoption" "$work/err" || fail "unknown option: $(cat "$work/err")"
status 1 "$cli" frames render x.ild --frame
# laser play checks its arguments before any plug-in is loaded.
status 1 "$cli" laser play
grep -q "expected one FILE or --text" "$work/err" || fail "laser play alone: $(cat "$work/err")"
status 1 "$cli" laser play x.ild --frames 2 --seconds 1
status 1 "$cli" laser play x.ild --pps 4999
grep -q "\-\-pps needs a number from 5000 to 25000" "$work/err" || fail "laser play --pps: $(cat "$work/err")"

# --config before or after the subcommand.
status 0 "$cli" session --config "$work/a" new "$work/a.kvs"
status 0 "$cli" session new "$work/b.kvs" --config "$work/b"
cmp -s "$work/a.kvs" "$work/b.kvs" || fail "the two start-up shows differ"

# JSON carries the show's 8-bit texts and the file names as UTF-8, each once.
status 0 "$cli" text render "€uro" --step 0 --out "$work/bild-ä.png" --json
grep -q "\"out\": \"$work/bild-ä.png\"" "$work/out" || fail "file name in JSON: $(cat "$work/out")"
sed 's/^0;Text01;/0;Gr\xfc\xdfe;/' "$work/a.kvs" > "$work/c.kvs"
status 0 "$cli" session dump "$work/c.kvs"
grep -q '"name": "Grüße"' "$work/out" || fail "Windows-1252 name in JSON"
echo "cli options: ok"
