#!/usr/bin/env bash
# The installer installs quietly per user, a newer one upgrades it in place while it runs, and uninstalling leaves only Config.ini.
set -uo pipefail
# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/../lib.sh"
check_begin

msi_old="$E2E_REPO/build/NuxoCursor-win64.msi"
version=$(sed -n 's/^#define NUXO_VERSION_STRING "\(.*\)"$/\1/p' "$E2E_REPO/app/Version.h")
newer="${version%.*}.$((${version##*.} + 1))"
msi_new="$out/NuxoCursor-$newer.msi"

installed="installed quietly: the program, its pack, a Start-menu shortcut, an Apps & features entry of version $version with publisher and icon"
runs="the installed program starts"
upgraded="a newer installer ($newer) upgrades it while it runs: the program ended, one entry of version $newer, Config.ini kept, nothing left for a restart"
kept_run="the upgrade keeps the program's autostart value"
removed="uninstalling ends the running program and removes its files, shortcut, entry and autostart value; only Config.ini and the other programs' autostart values stay"
all=("$installed" "$runs" "$upgraded" "$kept_run" "$removed")

[ -f "$msi_old" ] || fail_all "no ${msi_old#"$E2E_REPO"/} (scripts/package.sh makes it)" "${all[@]}"
bash "$E2E_REPO/scripts/make-msi.sh" "$E2E_RELEASE" "$msi_new" "$newer" 2>>"$log" ||
    fail_all "scripts/make-msi.sh could not make the newer installer" "${all[@]}"

# Where a per-user install of this prefix goes, as Windows and as Unix paths.
local_appdata=$(timeout 30 wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
folder_win="$local_appdata\\Programs\\Nuxo Cursor"
folder=$(winepath -u "$folder_win" 2>/dev/null)
folder=${folder%/}
start_menu=$(winepath -u "$(timeout 30 wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" 2>/dev/null)
shortcut="${start_menu%/}/Nuxo Cursor.lnk"
[ -n "$local_appdata" ] && [ -n "$folder" ] || fail_all "the prefix's %LOCALAPPDATA% is unknown" "${all[@]}"
winexe="$folder_win\\NuxoCursor.exe"
exe=$winexe  # started by its Windows path, as the shortcut starts it
config=$folder/Config.ini

# Wine keeps a per-user product's entry under HKLM; Windows under HKCU.
uninstall_keys=('HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall')
entries() {  # the entries named "Nuxo Cursor": one "key" line each
    local root key
    for root in "${uninstall_keys[@]}"; do
        for key in $(timeout 30 wine reg query "$root" 2>/dev/null | tr -d '\r' | grep -o '{[0-9A-Fa-f-]*}$'); do
            entry_value "$root\\$key" DisplayName | grep -qx 'Nuxo Cursor' && echo "$root\\$key"
        done
    done
}
entry_value() {  # key value-name
    timeout 30 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
product_icon() {  # product code: the icon file the installer registered for it
    local code=${1#\{} packed="" part
    code=${code%\}}
    # The installer's packed form of a GUID: each group reversed, the last
    # two groups by pairs.
    IFS=- read -r a b c d e <<<"$code"
    for part in "$a" "$b" "$c"; do packed+=$(rev <<<"$part"); done
    for part in $(sed 's/../& /g' <<<"$d$e"); do packed+=$(rev <<<"$part"); done
    entry_value "HKCU\\Software\\Microsoft\\Installer\\Products\\$packed" ProductIcon
}
pending_renames() {
    timeout 30 wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
        /v PendingFileRenameOperations 2>/dev/null | grep -c PendingFileRenameOperations
}
reason() { local r=${why# }; echo "${r%;}"; }  # what the checks of a step found
msiexec_quiet() {  # /i|/x file
    timeout 120 wine msiexec "$1" "$(winepath -w "$2")" /qn >>"$log" 2>&1
}
files_missing() {  # the release's files that the installed folder lacks
    local f missing=""
    while read -r f; do
        [ -f "$folder/$f" ] || missing="$missing $f"
    done < <(cd "$E2E_RELEASE" && find . -type f -printf '%P\n')
    echo "${missing# }"
}

# A clean start: no earlier install of ours in this prefix.
for key in $(entries); do timeout 120 wine msiexec /x "${key##*\\}" /qn >>"$log" 2>&1; done
rm -rf "$folder"
run_entry_delete

# ---------------------------------------------------------------- install
msiexec_quiet /i "$msi_old"
rc=$?
why=""
[ "$rc" = 0 ] || why="$why msiexec gave $rc;"
missing=$(files_missing)
[ -z "$missing" ] || why="$why missing in $folder_win:$missing;"
[ -f "$shortcut" ] || why="$why no $shortcut;"
mapfile -t found < <(entries)
if [ "${#found[@]}" != 1 ]; then
    why="$why ${#found[@]} uninstall entries;"
else
    key=${found[0]}
    [ "$(entry_value "$key" DisplayVersion)" = "$version" ] || why="$why DisplayVersion $(entry_value "$key" DisplayVersion);"
    [ "$(entry_value "$key" Publisher)" = "Nuxo Cursor Project" ] || why="$why Publisher '$(entry_value "$key" Publisher)';"
    icon=$(product_icon "${key##*\\}")
    [ -n "$icon" ] && [ -f "$(winepath -u "$icon" 2>/dev/null)" ] || why="$why no icon file (ProductIcon '$icon');"
fi
check "$installed" "$(reason)" [ -z "$why" ]

# ---------------------------------------------------------------- start
app_start_and_wait || fail_all "$app_why" "$runs" "$upgraded" "$kept_run" "$removed"
ok "$runs"

# ---------------------------------------------------------------- upgrade
# The autostart value as the program writes it when it ends.
timeout 30 wine reg add "$run_key" /v 'Nuxo Cursor' /d "\"$winexe\" -start" /f >/dev/null 2>&1
printf '[General]\r\nCurrentSelect=Laser_Pointer\r\n[Options]\r\nClickRipple=1\r\n' >"$config"
choices=$(cat "$config")
renames_before=$(pending_renames)
msiexec_quiet /i "$msi_new"
rc=$?
why=""
[ "$rc" = 0 ] || why="$why msiexec gave $rc;"
wait_until 10 app_ended || why="$why the program still runs;"
missing=$(files_missing)
[ -z "$missing" ] || why="$why missing:$missing;"
[ "$(cat "$config" 2>/dev/null)" = "$choices" ] || why="$why Config.ini changed: $(config_text);"
mapfile -t found < <(entries)
[ "${#found[@]}" = 1 ] && [ "$(entry_value "${found[0]}" DisplayVersion)" = "$newer" ] ||
    why="$why entries: ${#found[@]}, version $(entry_value "${found[0]:-none}" DisplayVersion);"
[ "$(pending_renames)" = "$renames_before" ] || why="$why a file waits for a restart;"
[ -f "$shortcut" ] || why="$why no shortcut;"
check "$upgraded" "$(reason)" [ -z "$why" ]
# Windows removes the older product with UPGRADINGPRODUCTCODE set, and the
# installer's removal of the autostart value asks for it; Wine runs that
# removal as a plain "REMOVE=ALL", so there the value goes (the program
# writes it again when it next ends).
if [ "$(run_entry)" = "\"$winexe\" -start" ]; then
    ok "$kept_run"
else
    skip "$kept_run" "Wine removes the older product without UPGRADINGPRODUCTCODE (Run value '$(run_entry)')"
fi
app_pid=""

# ---------------------------------------------------------------- uninstall
app_start_and_wait || fail_all "the upgraded program did not start: $app_why" "$removed"
other='E2E other program'
timeout 30 wine reg add "$run_key" /v "$other" /d 'C:\other.exe' /f >/dev/null 2>&1
msiexec_quiet /x "$msi_new"
rc=$?
why=""
[ "$rc" = 0 ] || why="$why msiexec gave $rc;"
wait_until 10 app_ended || why="$why the program still runs;"
left=$(cd "$folder" 2>/dev/null && find . -mindepth 1 -printf '%P ' | sed 's/ $//')
[ "$left" = "Config.ini" ] || why="$why left in the folder: '${left}';"
[ "$(cat "$config" 2>/dev/null)" = "$choices" ] || why="$why Config.ini changed;"
[ ! -e "$shortcut" ] || why="$why the shortcut stays;"
[ -z "$(entries)" ] || why="$why an entry stays;"
[ -z "$(run_entry)" ] || why="$why the Run value stays;"
timeout 30 wine reg query "$run_key" /v "$other" >/dev/null 2>&1 || why="$why another program's Run value went;"
timeout 30 wine reg query 'HKCU\Software\Nuxo Cursor' >/dev/null 2>&1 && why="$why HKCU\\Software\\Nuxo Cursor stays;"
[ "$(pending_renames)" = "$renames_before" ] || why="$why a file waits for a restart;"
check "$removed" "$(reason)" [ -z "$why" ]
app_pid=""
timeout 30 wine reg delete "$run_key" /v "$other" /f >/dev/null 2>&1
rm -rf "$folder"
