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

# The message catalogs (tools/tamil-catalogs.sh): the running text and the
# country and language names.
. "$(dirname "$0")/../tamil-catalogs.sh"
catalogs="$tamil_message_catalogs $tamil_country_catalog $tamil_language_catalog"
# shellcheck disable=SC2086 # the list is split on white space
tamil_catalogs_present make-default-model $catalogs || exit 1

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
  set -- "$@" --mo "$(tamil_catalog_file "$entry")"
done

"$writer" "$@" --output "$output"
