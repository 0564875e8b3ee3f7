#!/bin/sh
# Runs check_layering.sh on a tree of one-line files, one for each case below,
# and checks each file's verdict, so that a rule that no longer matches (a
# wrong pattern, a folder spelt differently) shows here instead of letting
# every include through. Each case's file gets a name of its own in its folder
# (the rules go by folder), so that one run of the check answers for all.
set -eu
check=$(cd "$(dirname "$0")" && pwd)/check_layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expected  file                      include line
cat > "$work/cases" <<'CASES'
fail|engine/walk.h|#include <QString>
fail|engine/search.cpp|#include <QtCore/QObject>
fail|engine/render.cpp|#include "vcl/core/exception.h"
fail|engine/lines.h|#include "shell/Unit1.h"
fail|engine/lines.h|#include "cli/options.h"
fail|engine/x.cpp|#include <windows.h>
fail|engine/x.cpp|  #  include "../vcl/core/resources.h"
fail|vcl/core/resources.cpp|#include <QByteArray>
fail|vcl/core/form_text.cpp|#include "vcl/qt/forms.h"
fail|vcl/core/form_text.cpp|#include "vcl/win32/forms.h"
fail|vcl/core/form_text.cpp|#include <windows.h>
fail|vcl/core/form_text.cpp|#include "engine/target.h"
fail|vcl/qt/forms.cpp|#include "engine/search.h"
fail|vcl/qt/forms.cpp|#include "shell/Unit1.h"
fail|vcl/qt/forms.cpp|#include "vcl/win32/win32.h"
fail|vcl/qt/forms.cpp|#include <windows.h>
fail|vcl/win32/forms.cpp|#include <QWidget>
fail|vcl/win32/forms.cpp|#include "vcl/qt/forms.h"
fail|vcl/qt/form_peer.cpp|#include "vcl/common/forms.h"
fail|vcl/win32/backend.cpp|#include "vcl/common/application.h"
fail|vcl/headless/backend.cpp|#include <QWidget>
fail|vcl/headless/backend.cpp|#include "vcl/vcl.h"
fail|vcl/common/forms.cpp|#include "vcl/qt/form_peer.h"
fail|vcl/common/controls.cpp|#include <QWidget>
fail|vcl/core/resources.cpp|#include "vcl/common/backend.h"
pass|vcl/qt/form_peer.cpp|#include "vcl/common/backend.h"
pass|vcl/win32/backend.cpp|#include "vcl/common/geometry.h"
pass|vcl/common/forms.cpp|#include "vcl/common/controls.h"
fail|vcl/vcl.h|#include "engine/target.h"
fail|cli/main.cpp|#include <QCoreApplication>
fail|cli/main.cpp|#include "vcl/core/exception.h"
fail|shell/Unit1.cpp|#include "../engine/search.h"
pass|engine/fast_search.cpp|#include "engine/walk.h"
pass|engine/target.cpp|#include <cmath>
pass|vcl/core/form_text.cpp|#include "vcl/core/form_stream.h"
pass|vcl/qt/forms.cpp|#include <QWidget>
pass|vcl/qt/forms.cpp|#include "vcl/core/resources.h"
pass|vcl/win32/forms.cpp|#include <windows.h>
pass|vcl/vcl.h|#include "vcl/qt/vcl.h"
pass|cli/main.cpp|#include "engine/fast_search.h"
pass|shell/Unit1.cpp|#include "engine/search.h"
pass|shell/Unit1.cpp|#include "vcl/vcl.h"
pass|shell/main.cpp|#include <QApplication>
fail|tests/vcl/widgets.cpp|#include "../engine/expected.h"
CASES

mkdir -p "$work/tree"
n=0
while IFS='|' read -r expected file line; do
  case "$expected" in ''|'#'*) continue ;; esac
  n=$((n + 1))
  dir=$(dirname "$file") base=$(basename "$file")
  name="$dir/case$n-$base"
  [ "$dir" = . ] && name="case$n-$base"
  mkdir -p "$work/tree/$dir"
  printf '// fixture\n%s\nint x;\n' "$line" > "$work/tree/$name"
  printf '%s|%s|%s\n' "$expected" "$name" "$line" >> "$work/named"
done < "$work/cases"

"$check" "$work/tree" 2>"$work/err" || true

failures=0
while IFS='|' read -r expected name line; do
  if grep -q "^$name:" "$work/err"; then verdict=fail; else verdict=pass; fi
  if [ "$verdict" != "$expected" ]; then
    echo "FAIL: $name with '$line': expected $expected, got $verdict" >&2
    grep "^$name:" "$work/err" >&2 || true
    failures=$((failures + 1))
  elif [ "$verdict" = fail ] && ! grep -q "^$name:2: includes" "$work/err"; then
    echo "FAIL: $name with '$line': the message does not name the file and line:" >&2
    grep "^$name:" "$work/err" >&2
    failures=$((failures + 1))
  fi
done < "$work/named"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "all $n cases as expected"
