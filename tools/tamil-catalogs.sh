# The Tamil message catalogs the build reads Tamil text from, sourced (POSIX
# sh) by tools/modelwriter/make-default-model.sh (the input method's default
# language model), tools/dictpack/make-dictionary-data.sh (the dictionary's
# shipped data) and scripts/setup (which installs their packages).
# Each entry: catalog (domain) and the Debian package that ships it.
# Left out: the language-name catalog iso_639-3 (thousands of transliterated
# names are not running text) and WebKitGTK's catalog, whose package takes
# new upstream releases within Debian 12 and would change the data from one
# point release to the next.

# Running text: the messages of a few desktop libraries and tools.
tamil_message_catalogs="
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

# Names: the countries and the languages of iso-codes.
tamil_country_catalog="iso_3166-1:iso-codes"
tamil_language_catalog="iso_639-2:iso-codes"

# tamil_catalog_file <domain:package>: the catalog's path.
tamil_catalog_file() {
  echo "/usr/share/locale/ta/LC_MESSAGES/${1%%:*}.mo"
}

# tamil_catalogs_present <program> <domain:package>...: true when every
# catalog is installed; otherwise says on standard error, as <program>, which
# package to install.
tamil_catalogs_present() {
  program="$1"
  shift
  for entry in "$@"; do
    file="$(tamil_catalog_file "$entry")"
    if [ ! -f "$file" ]; then
      echo "$program: $file is missing; run scripts/setup (package ${entry#*:})" >&2
      return 1
    fi
  done
}
