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

# The message catalogs (tools/tamil-catalogs.sh), the same as the input
# method's default language model's.
. "$(dirname "$0")/../tamil-catalogs.sh"
# shellcheck disable=SC2086 # the lists are split on white space
tamil_catalogs_present make-dictionary-data $tamil_message_catalogs "$tamil_country_catalog" \
  "$tamil_language_catalog" || exit 1

mkdir -p "$work" "$(dirname "$output")"
rm -f "$work"/*.csv "$work/plain.db" "$work/plain.db-journal"

set --
for entry in $tamil_message_catalogs; do
  set -- "$@" "$(tamil_catalog_file "$entry")"
done
"$pack" glossary "$work/en-ta.csv" "$work/ta-en.csv" "$@"
"$pack" glossary --keep-case "$work/countries-en.csv" "$work/countries-ta.csv" \
  "$(tamil_catalog_file "$tamil_country_catalog")"
"$pack" glossary --keep-case "$work/languages-en.csv" "$work/languages-ta.csv" \
  "$(tamil_catalog_file "$tamil_language_catalog")"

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
