#!/usr/bin/env bash
# Renders the PNG icons kept in data/icons from data/icons/xsp.svg (rsvg-convert, librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 48 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" xsp.svg -o "${size}x${size}/xsp.png"
done
