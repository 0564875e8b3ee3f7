#!/bin/bash
# The installed AppStream metainfo validates (pedantic remarks allowed) and,
# checked as part of the installed tree, finds its desktop entry and icon.
#   check_metainfo.sh BUILD_DIR SCRATCH_DIR APP_ID
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 scratch=$2 app_id=$3

root=$scratch/root
stage "$build" "$root" desktop
metainfo=$root$PREFIX/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo at $metainfo"

appstreamcli validate --no-net --pedantic --no-color "$metainfo" ||
  fail "appstreamcli validate rejects $metainfo"
appstreamcli validate-tree --no-net --pedantic --no-color "$root$PREFIX" ||
  fail "appstreamcli validate-tree rejects the installed tree"
