#!/bin/sh
# Builds the font packs the console ships from Debian's fonts (scripts/setup
# installs both packages), the same on every machine:
#  - kivra-tamil.fpk2: Noto Sans Tamil and Noto Serif Tamil (regular and
#    bold) from fonts-noto-core, Lohit Tamil from fonts-lohit-taml;
#  - kivra-scripts.fpk2: Noto Sans Brahmi, and Noto Sans Grantha when the
#    installed fonts-noto-core has it.
# usage: make-shipped-packs.sh <velmor-fontpack-writer> <output folder> <version>
set -eu

writer="$1"
out="$2"
version="$3"
noto=/usr/share/fonts/truetype/noto
lohit=/usr/share/fonts/truetype/lohit-tamil

need() {
  if [ ! -f "$1" ]; then
    echo "make-shipped-packs: $1 is missing; run scripts/setup (package $2)" >&2
    exit 1
  fi
}

for f in NotoSansTamil-Regular NotoSansTamil-Bold NotoSerifTamil-Regular NotoSerifTamil-Bold NotoSansBrahmi-Regular; do
  need "$noto/$f.ttf" fonts-noto-core
done
need "$lohit/Lohit-Tamil.ttf" fonts-lohit-taml

mkdir -p "$out"
"$writer" --output "$out/kivra-tamil.fpk2" --name "Velmor Kivra Tamil" --version "$version" \
  "$noto/NotoSansTamil-Regular.ttf" "$noto/NotoSansTamil-Bold.ttf" \
  "$noto/NotoSerifTamil-Regular.ttf" "$noto/NotoSerifTamil-Bold.ttf" \
  "$lohit/Lohit-Tamil.ttf"

set -- "$noto/NotoSansBrahmi-Regular.ttf"
if [ -f "$noto/NotoSansGrantha-Regular.ttf" ]; then
  set -- "$@" "$noto/NotoSansGrantha-Regular.ttf"
fi
"$writer" --output "$out/kivra-scripts.fpk2" --name "Velmor Kivra Brahmi and Grantha" --version "$version" "$@"
