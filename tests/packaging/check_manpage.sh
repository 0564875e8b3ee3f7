#!/bin/bash
# The installed manual page is a valid gzip file that groff formats without a
# single warning (tables through tbl), with the NAME line in the 'rationary \- summary' form that whatis reads.
#   check_manpage.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 scratch=$2

root=$scratch/root
stage "$build" "$root" desktop
page=$root$PREFIX/share/man/man1/rationary.1.gz
[ -f "$page" ] || fail "no manual page at $page"
gzip -t "$page" || fail "$page is not a valid gzip file"

# -t: the page's table, as man runs tbl for a page that asks for it.
head -n 1 < <(zcat "$page") | grep -qxF "'\\\" t" || fail "$page does not ask for tbl in its first line"
warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -t -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"
zcat "$page" | grep -q '^rationary \\- ' || fail "$page has no NAME line 'rationary \\- ...'"
# The sections a user looks for.
for section in OPTIONS 'EXIT STATUS' KEYS 'HOW THE ENTRY READS WHAT YOU TYPE' ENVIRONMENT EXAMPLES 'SEE ALSO'; do
  zcat "$page" | grep -qx "\.SH $section" || fail "$page has no $section section"
done
