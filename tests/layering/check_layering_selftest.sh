#!/bin/sh
# Runs check_layering.sh on a one-file tree for each case below and checks its
# verdict, so that a rule that no longer matches (a wrong pattern, a folder
# spelt differently) shows here instead of letting every include through.
set -eu
check=$(cd "$(dirname "$0")" && pwd)/check_layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expected  file                      include line
while IFS='|' read -r expected file line; do
  case "$expected" in ''|'#'*) continue ;; esac
  rm -rf "$work/tree"
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '// fixture\n%s\nint x;\n' "$line" > "$work/tree/$file"
  if "$check" "$work/tree" 2>"$work/err"; then verdict=pass; else verdict=fail; fi
  if [ "$verdict" != "$expected" ]; then
    echo "FAIL: $file with '$line': expected $expected, got $verdict" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  elif [ "$verdict" = fail ] && ! grep -q "^$file:2: includes" "$work/err"; then
    echo "FAIL: $file with '$line': the message does not name the file and line:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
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

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "all cases as expected"
