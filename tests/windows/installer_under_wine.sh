#!/bin/bash
# The installer and the zip, used as a person on Windows would:
#  - the zip holds the folder Rationary with the programs, README.txt (which
#    names rationary-cli.exe) and rationary-cli.txt, rationary-cli's manual
#    as text with CR LF line ends;
#  - the installer runs silently (/S) and installs into its default folder
#    C:\Program Files\Rationary the programs, an uninstaller, the Start-menu entry and the
#    entry of Settings > Apps with version 1.0.0.0;
#  - the installed program starts (its window appears) and ends by Alt+E
#    with status 0;
#  - the uninstaller, run silently, removes the programs, the folder, the
#    Start-menu entry and the Apps entry;
#  - PATH is left alone by that install; a silent install with /ADDTOPATH
#    puts the folder on it, so that rationary-cli runs from any folder, and
#    its uninstaller gives PATH back as it was; a PATH too long for the
#    installer to change whole is left as it is, with exit status 2.
#   installer_under_wine.sh INSTALLER.exe ZIP WINE_SH PREFIX OUT_DIR PROGRAM...
set -euo pipefail
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
installer=$1 zip=$2 wine_sh=$3 prefix=$4 out=$5
shift 5
programs=("$@")
mkdir -p "$out"
timeout_s=60

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  stop_process "$app_pid"
  # Wine's desktop process for this X server goes with the Wine server.
  "$wine_sh" "$prefix" --stop 2>/dev/null || true
  stop_process "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${xvfb_pid:-}" ] && [ -n "${DISPLAY:-}" ]; then
    timeout 10 import -window root "$out/installer-failure.png" 2>/dev/null &&
      echo "screen at the failure: $out/installer-failure.png" >&2
  fi
  exit 1
}
wine_run() { WINE_TIMEOUT=$timeout_s "$wine_sh" "$prefix" "$@"; }

# --- the zip ---
unzip -Z1 "$zip" | sort >"$work/zip-list" || fail "cannot list $zip"
{ echo "Rationary/"; echo "Rationary/README.txt"; echo "Rationary/rationary-cli.txt"
  for p in "${programs[@]}"; do echo "Rationary/$p"; done; } |
  sort >"$work/zip-expected"
diff -u --label expected --label "$(basename "$zip")" "$work/zip-expected" "$work/zip-list" >&2 ||
  fail "the zip holds other files"
echo "zip: $(tr '\n' ' ' <"$work/zip-list")"
unzip -p "$zip" Rationary/README.txt | grep -q 'rationary-cli\.exe' || fail "README.txt does not name rationary-cli.exe"
unzip -p "$zip" Rationary/rationary-cli.txt >"$work/manual"
head -n 1 "$work/manual" | grep -q '^RATIONARY-CLI(1)' || fail "rationary-cli.txt is not the manual: $(head -n 1 "$work/manual")"
for section in OPTIONS QUERIES FORMATS 'EXIT STATUS'; do
  grep -q "^$section"$'\r$' "$work/manual" || fail "rationary-cli.txt has no $section section"
done
[ "$(grep -c $'\r$' "$work/manual")" = "$(wc -l <"$work/manual")" ] || fail "rationary-cli.txt has lines without CR LF"
if grep -q $'\b' "$work/manual"; then fail "rationary-cli.txt holds overstrikes (backspaces)"; fi
echo "README.txt names rationary-cli.exe; rationary-cli.txt is its manual, $(wc -l <"$work/manual") lines with CR LF"

# The system's PATH as Wine keeps it.
environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
system_path() {
  wine_run reg query "$environment" /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *[Pp][Aa][Tt][Hh] *REG_[A-Z_]*SZ *//p'
}
path_before=$(system_path)
[ -n "$path_before" ] || fail "no PATH in $environment"

# --- silent install ---
# Into its default folder under Program Files.
target='C:\Program Files\Rationary'
unix_target=$prefix/drive_c/Program\ Files/Rationary
start_menu=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Rationary
rm -rf "$unix_target"
wine_run "$installer" /S || fail "the installer ended with status $?"
for p in "${programs[@]}" README.txt rationary-cli.txt Uninstall.exe; do
  [ -f "$unix_target/$p" ] || fail "the installer did not install $p into $target"
done
cmp -s "$unix_target/${programs[0]}" <(unzip -p "$zip" "Rationary/${programs[0]}") ||
  fail "the installed ${programs[0]} differs from the zip's"
[ -f "$start_menu/Rationary.lnk" ] || fail "no Start-menu entry $start_menu/Rationary.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Rationary'
wine_run reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' >"$work/version" || fail "no Apps entry $key"
grep -q 'DisplayVersion.*1\.0\.0\.0$' "$work/version" || fail "the Apps entry has another version: $(cat "$work/version")"
[ "$(system_path)" = "$path_before" ] || fail "the install without /ADDTOPATH changed PATH to $(system_path)"
echo "installed into $target: ${programs[*]}, README.txt, rationary-cli.txt, Uninstall.exe; Start-menu entry;" \
  "Apps entry 1.0.0.0; PATH as it was"

# --- the installed program ---
# The installer's Wine server and its desktop process live on without an X
# server; a program started now would put its window there. End them first,
# so that the program starts Wine anew on the X server below.
"$wine_sh" "$prefix" --stop || fail "cannot end the installer's Wine server"
start_xvfb "$work" "$out/installer-xvfb.log" "$timeout_s" || fail "no X server"
wine_run "$target\\rationary.exe" >"$out/installer-program.log" 2>&1 &
app_pid=$!
window=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name '^Rationary$' | head -n 1) || true
[ -n "$window" ] || fail "the installed program shows no window within $timeout_s s"
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
timeout 10 xdotool key alt+e || fail "cannot type Alt+E"
status=0
for ((t = 0; t < 150; t++)); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the installed program still runs 15 s after Alt+E"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"
echo "the installed program started and ended by Alt+E with status 0"

# --- silent uninstall ---
# The uninstaller copies itself to a temporary folder and works from there,
# so its own end says nothing: the folder must go within the time limit.
wine_run "$target\\Uninstall.exe" /S || fail "the uninstaller ended with status $?"
for ((t = 0; t < timeout_s * 10; t++)); do [ -e "$unix_target" ] || break; sleep 0.1; done
[ -e "$unix_target" ] && fail "$target still holds $(ls "$unix_target" | tr '\n' ' ')$timeout_s s after the uninstaller"
[ -e "$start_menu" ] && fail "the Start-menu folder is still there after the uninstaller"
if wine_run reg query "$key" >/dev/null 2>&1; then fail "the Apps entry is still there after the uninstaller"; fi
echo "uninstalled: the folder, the Start-menu entry and the Apps entry are gone"

# --- the folder on PATH: /S /ADDTOPATH ---
wine_run "$installer" /S /ADDTOPATH || fail "the installer with /ADDTOPATH ended with status $?"
[ -f "$unix_target/rationary-cli.exe" ] || fail "the installer with /ADDTOPATH did not install rationary-cli.exe"
[ "$(system_path)" = "$path_before;$target" ] ||
  fail "with /ADDTOPATH PATH is '$(system_path)', not '$path_before;$target'"
# A new session reads the new PATH: rationary-cli by its name alone, from
# another folder.
"$wine_sh" "$prefix" --stop || fail "cannot end the installer's Wine server"
found=$(cd "$work" && wine_run cmd /c 'cd /d C:\ && rationary-cli --format=tsv --no-header 0.5' | tr -d '\r') ||
  fail "rationary-cli does not run by its name from C:\ after /ADDTOPATH"
[ "$found" = $'0.5\t1\t2\t1 / 2\tE/M=0\t0.5 ( = )' ] || fail "rationary-cli through PATH answers '$found'"
# Installed again over it: the folder is on PATH once.
wine_run "$installer" /S /ADDTOPATH || fail "the second install with /ADDTOPATH ended with status $?"
[ "$(system_path)" = "$path_before;$target" ] || fail "a second /ADDTOPATH makes PATH '$(system_path)'"
echo "with /ADDTOPATH: $target on PATH once, rationary-cli runs by its name"
wine_run "$target\\Uninstall.exe" /S || fail "the uninstaller after /ADDTOPATH ended with status $?"
for ((t = 0; t < timeout_s * 10; t++)); do [ -e "$unix_target" ] || break; sleep 0.1; done
[ -e "$unix_target" ] && fail "$target still there $timeout_s s after the uninstaller"
for ((t = 0; t < 100; t++)); do [ "$(system_path)" = "$path_before" ] && break; sleep 0.1; done
[ "$(system_path)" = "$path_before" ] || fail "after the uninstaller PATH is '$(system_path)', not '$path_before'"
echo "uninstalled: PATH as it was before"

# --- a PATH too long to change safely ---
# The installer's strings hold 1024 characters: a longer PATH written back
# from a cut copy would lose its end, so it must stay as it is.
long_path="$path_before"
while [ ${#long_path} -lt 1010 ]; do long_path="$long_path;C:\\Tools\\Folder${#long_path}"; done
wine_run reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$long_path" /f >/dev/null 2>&1 ||
  fail "cannot set a long PATH"
status=0
wine_run "$installer" /S /ADDTOPATH || status=$?
[ "$status" -eq 2 ] || fail "with a PATH of ${#long_path} characters /ADDTOPATH ended with status $status, not 2"
[ "$(system_path)" = "$long_path" ] || fail "a PATH of ${#long_path} characters was changed to $(system_path)"
[ -f "$unix_target/rationary-cli.exe" ] || fail "with a long PATH the programs were not installed"
wine_run "$target\\Uninstall.exe" /S || fail "the uninstaller after the long PATH ended with status $?"
for ((t = 0; t < timeout_s * 10; t++)); do [ -e "$unix_target" ] || break; sleep 0.1; done
[ "$(system_path)" = "$long_path" ] || fail "the uninstaller changed the long PATH"
wine_run reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$path_before" /f >/dev/null 2>&1 ||
  fail "cannot restore PATH"
echo "a PATH of ${#long_path} characters: left as it was, status 2, the programs installed"
