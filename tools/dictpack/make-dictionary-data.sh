#!/bin/sh
# Builds the dictionary's shipped data "dictionaryz.data" from data that
# scripts/setup installs, the same on every machine: the Tamil translations of
# a fixed list of message catalogs, read as an English-Tamil glossary (each
# short, clean message with its translation) and its Tamil-English reverse,
# plus the country and language names of iso-codes in both directions.
# Dictionaries (ids below 100 are the shipped ones):
#   1 English-Tamil Glossary   2 Tamil-English Glossary
#   3 Country Names            4 Language Names
# usage: make-dictionary-data.sh <velmor-dictpack> <output file> <work folder>
set -eu

pack="$1"
output="$2"
work="$3"

# Catalog (domain) and the Debian package that ships it; the same catalogs
# as the input method's default language model (see tools/modelwriter).
glossary_catalogs="
gtk30:libgtk-3-common
gtk30-properties:libgtk-3-common
gtk20:libgtk2.0-common
gtk20-properties:libgtk2.0-common
glib20:libglib2.0-data
gdk-pixbuf:libgdk-pixbuf2.0-common
at-spi2-core:at-spi2-common
grep:grep
Linux-PAM:libpam-runtime
"

catalog() {
  file="/usr/share/locale/ta/LC_MESSAGES/$1.mo"
  if [ ! -f "$file" ]; then
    echo "make-dictionary-data: $file is missing; run scripts/setup (package $2)" >&2
    exit 1
  fi
  echo "$file"
}

mkdir -p "$work" "$(dirname "$output")"
rm -f "$work"/*.csv "$work/plain.db" "$work/plain.db-journal"

set --
for entry in $glossary_catalogs; do
  set -- "$@" "$(catalog "${entry%%:*}" "${entry#*:}")"
done
"$pack" glossary "$work/en-ta.csv" "$work/ta-en.csv" "$@"
"$pack" glossary --keep-case "$work/countries-en.csv" "$work/countries-ta.csv" "$(catalog iso_3166-1 iso-codes)"
"$pack" glossary --keep-case "$work/languages-en.csv" "$work/languages-ta.csv" "$(catalog iso_639-2 iso-codes)"

db="$work/plain.db"
"$pack" import-csv "$work/en-ta.csv" "$db" 1 "English-Tamil Glossary"
"$pack" import-csv "$work/ta-en.csv" "$db" 2 "Tamil-English Glossary"
"$pack" import-csv "$work/countries-en.csv" "$db" 3 "Country Names"
"$pack" import-csv "$work/countries-ta.csv" "$db" 3 "Country Names"
"$pack" import-csv "$work/languages-en.csv" "$db" 4 "Language Names"
"$pack" import-csv "$work/languages-ta.csv" "$db" 4 "Language Names"

# Packed under the built-in dictionary key, whatever the building user's
# settings say.
"$pack" --built-in-key compress "$db" "$output.tmp"
mv "$output.tmp" "$output"
