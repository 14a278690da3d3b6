#!/bin/sh
# Builds the font packs the console ships from Debian's fonts (scripts/setup
# installs both packages), the same on every machine:
#  - kivra-tamil.fpk2: Noto Sans Tamil and Noto Serif Tamil (regular and
#    bold) from fonts-noto-core, Lohit Tamil from fonts-lohit-taml;
#  - kivra-scripts.fpk2: Noto Sans Brahmi, and Noto Sans Grantha when the
#    installed fonts-noto-core has it;
#  - kivra10pro.fpk, the legacy pack (installed only while the console's
#    legacy-fonts choice is on): the non-Unicode Tamil fonts of
#    fonts-taml-tscu (TSCu) and fonts-taml-tamu (TAMu).
# usage: make-shipped-packs.sh <velmor-fontpack-writer> <output folder> <version>
set -eu

writer="$1"
out="$2"
version="$3"
noto=/usr/share/fonts/truetype/noto
lohit=/usr/share/fonts/truetype/lohit-tamil
tscu=/usr/share/fonts/truetype/fonts-taml-tscu
tamu=/usr/share/fonts/truetype/fonts-taml-tamu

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
legacy=
for f in TSCu_Paranar TSCu_paranarb TSCu_paranari TSCu_Times TSCu_Comic; do
  need "$tscu/$f.ttf" fonts-taml-tscu
  legacy="$legacy $tscu/$f.ttf"
done
for f in TAMu_Kadampari TAMu_Kalyani TAMu_Maduram; do
  need "$tamu/$f.ttf" fonts-taml-tamu
  legacy="$legacy $tamu/$f.ttf"
done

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

# shellcheck disable=SC2086 # the legacy font paths hold no blanks
"$writer" --output "$out/kivra10pro.fpk" --name "Velmor Kivra 10 Legacy Tamil" --version "$version" $legacy
