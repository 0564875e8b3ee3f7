#!/bin/sh
# The `web` install component: the page's files under share/rationary/web/,
# the same bytes as the built site, and nothing else.
#   check_install.sh BUILD_DIR SITE_DIR SCRATCH_DIR FILE...
set -eu
build=$1 site=$2 scratch=$3
shift 3
rm -rf "$scratch"
cmake --install "$build" --component web --prefix "$scratch/usr" >/dev/null
dir=$scratch/usr/share/rationary/web
status=0
for file in "$@"; do
  if ! cmp -s "$site/$file" "$dir/$file"; then
    echo "FAIL: $dir/$file is missing or differs from $site/$file" >&2
    status=1
  fi
done
count=$(find "$scratch" -type f | wc -l)
if [ "$count" -ne $# ]; then
  echo "FAIL: the web component installs $count files, not $#:" >&2
  find "$scratch" -type f >&2
  status=1
fi
[ $status = 0 ] && echo "the page installs under share/rationary/web/: $*"
exit $status
