#!/usr/bin/env bash
# The launcher's texts for translators, in gettext's PO form (po/):
#   scripts/po.sh update   extract the texts of src/ into po/scf-launcher.pot with xgettext, and
#                          merge them into every po/<code>.po (msgmerge; new texts come empty,
#                          changed ones marked fuzzy)
#   scripts/po.sh check    fail when the template is out of date with the sources, or a
#                          catalogue lacks a text, has a fuzzy one, or fails msgfmt --check
# Needs gettext (scripts/setup-deps.sh installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
po="$root/po"
template="$po/scf-launcher.pot"

extract() { # extract <output>
  (cd "$root" && find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --files-from=- --language=C++ --from-code=UTF-8 --output="$1" \
      --keyword --keyword=tr --keyword=trc:1c,2 --keyword=trn:1,2 --keyword=N_ \
      --keyword=NC_:1c,2 --flag=trn:1:c-format --flag=trn:2:c-format \
      --add-comments=Translators: --add-location=file --package-name="SCF Launcher" \
      --msgid-bugs-address="" --copyright-holder="" --foreign-user 2> >(grep -v "msgid-bugs-address\|Makevars\|MSGID_BUGS_ADDRESS\|specify an --msgid\|^ *$" >&2 || true))
}

# The template without its creation date, which changes at every extraction.
dateless() { grep -v '^"POT-Creation-Date:' "$1"; }

codes() { sed -e 's/#.*//' "$po/LINGUAS" | tr -s ' \t' '\n' | sed '/^$/d'; }

case "${1:-}" in
  update)
    fresh=$(mktemp); trap 'rm -f "$fresh"' EXIT
    extract "$fresh"
    if [ -f "$template" ] && diff -q <(dateless "$template") <(dateless "$fresh") >/dev/null; then
      echo "po.sh: $template is up to date"
    else
      cp "$fresh" "$template"
      echo "po.sh: wrote $template"
    fi
    for code in $(codes); do
      msgmerge --quiet --update --backup=none --add-location=file \
        "$po/$code.po" "$template"
      # Texts the sources no longer have go (git keeps them).
      msgattrib --no-obsolete --add-location=file --output-file="$po/$code.po" "$po/$code.po"
    done
    ;;
  check)
    status=0
    fresh=$(mktemp); trap 'rm -f "$fresh"' EXIT
    extract "$fresh"
    if ! diff -u <(dateless "$template") <(dateless "$fresh"); then
      echo "po.sh: po/scf-launcher.pot is out of date with the sources: run scripts/po.sh update" >&2
      status=1
    fi
    for code in $(codes); do
      file="$po/$code.po"
      if [ ! -f "$file" ]; then echo "po.sh: po/LINGUAS names $code, but $file is missing" >&2; status=1; continue; fi
      msgfmt --check --output-file=/dev/null "$file" || { echo "po.sh: $file fails msgfmt --check" >&2; status=1; }
      # Every text of the template translated in the catalogue, none fuzzy.
      msgcmp --no-fuzzy-matching "$file" "$template" || { echo "po.sh: $file lacks texts of the template" >&2; status=1; }
      fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$file" | grep -c '^msgid ' || true)
      if [ "$fuzzy" -gt 0 ]; then echo "po.sh: $file has $fuzzy fuzzy texts to review" >&2; status=1; fi
    done
    exit $status
    ;;
  *)
    echo "usage: scripts/po.sh update|check" >&2
    exit 2
    ;;
esac
