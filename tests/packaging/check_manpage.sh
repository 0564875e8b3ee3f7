#!/bin/bash
# The installed manual page is a valid gzip file that groff formats without a
# single warning, with the NAME line in the 'rationary \- summary' form that whatis reads.
#   check_manpage.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 scratch=$2

root=$scratch/root
stage "$build" "$root" desktop
page=$root$PREFIX/share/man/man1/rationary.1.gz
[ -f "$page" ] || fail "no manual page at $page"
gzip -t "$page" || fail "$page is not a valid gzip file"

warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"
zcat "$page" | grep -q '^rationary \\- ' || fail "$page has no NAME line 'rationary \\- ...'"
