#!/bin/sh
# Builds the input method's default language model from data that
# scripts/setup installs, the same on every machine:
#  - the Tamil word list of aspell-ta ("aspell --lang=ta dump master");
#  - the Tamil translations of a fixed list of message catalogs, counted as
#    running text for word, pair and triple frequencies.
# usage: make-default-model.sh <velmor-modelwriter> <output file> <work folder>
set -eu

writer="$1"
output="$2"
work="$3"

# Catalog (domain) and the Debian package that ships it. Every package is in
# scripts/setup. Left out: the language-name catalog iso_639-3 (thousands of
# transliterated names are not running text) and WebKitGTK's catalog, whose
# package takes new upstream releases within Debian 12 and would change the
# model from one point release to the next.
catalogs="
gtk30:libgtk-3-common
gtk30-properties:libgtk-3-common
gtk20:libgtk2.0-common
gtk20-properties:libgtk2.0-common
glib20:libglib2.0-data
gdk-pixbuf:libgdk-pixbuf2.0-common
at-spi2-core:at-spi2-common
grep:grep
Linux-PAM:libpam-runtime
iso_3166-1:iso-codes
iso_639-2:iso-codes
"

mkdir -p "$work"
words="$work/ta_words.txt"
# UTF-8 whatever the locale (aspell writes its dictionary's own 8-bit encoding
# under the C locale), and no personal configuration.
if ! env -u ASPELL_CONF HOME="$work" aspell --lang=ta --encoding=utf-8 dump master > "$words.tmp" ||
  [ ! -s "$words.tmp" ]; then
  echo "make-default-model: 'aspell --lang=ta dump master' gave no words; run scripts/setup (aspell-ta)" >&2
  exit 1
fi
mv "$words.tmp" "$words"

set -- --words "$words"
for entry in $catalogs; do
  domain="${entry%%:*}"
  package="${entry#*:}"
  file="/usr/share/locale/ta/LC_MESSAGES/$domain.mo"
  if [ ! -f "$file" ]; then
    echo "make-default-model: $file is missing; run scripts/setup (package $package)" >&2
    exit 1
  fi
  set -- "$@" --mo "$file"
done

"$writer" "$@" --output "$output"
