#!/usr/bin/env bash
# The per-user installation, checked on disk: scripts/install and scripts/uninstall run against an
# already built tree, with the home folder (and the data folder) in a temporary place.
#
#   install_test.sh CASE SOURCE_DIR BUILD_DIR DESKTOP_FILE_VALIDATE SQLITE3
set -euo pipefail

case_name=$1 source_dir=$2 build_dir=$3 validate=$4 sqlite=$5
built=$build_dir/tavex

root=$(mktemp -d "${TMPDIR:-/tmp}/tavex-install-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
export HOME=$root/home
unset XDG_DATA_HOME
mkdir -p "$HOME"

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# Where the scripts put things for the current HOME and XDG_DATA_HOME.
data_home() { echo "${XDG_DATA_HOME:-$HOME/.local/share}"; }
installation() { echo "$(data_home)/tavex"; }
menu_entry() { echo "$(data_home)/applications/tavex.desktop"; }
icon() { echo "$(data_home)/icons/hicolor/256x256/apps/tavex.png"; }

install_tavex() {
  "$source_dir/scripts/install" --from "$build_dir" >"$root/install.out" ||
    fail "scripts/install failed: $(cat "$root/install.out")"
}

uninstall_tavex() {
  "$source_dir/scripts/uninstall" "$@" >"$root/uninstall.out" ||
    fail "scripts/uninstall $* failed: $(cat "$root/uninstall.out")"
}

files_of() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }

# The build's installation without what the program writes there while it runs (the welcome
# page's picture, the SQL error log).
shipped_files() { files_of "$built" | grep -vx -e images/bg.jpg -e SQLError.log; }

sql() { "$sqlite" "$(installation)/data/fit.db" "$1"; }

expect_same_file() {
  cmp -s "$1" "$2" || fail "$2 differs from $1"
}

expect_gone() {
  local path
  for path in "$@"; do
    [[ ! -e $path ]] || fail "$path is still there"
  done
}

# Every file of the build's installation is installed, the same byte for byte; `extra` names
# files the installation may hold besides, and the database's content is checked by the caller.
expect_layout_of_build() {
  local extra=${1:-}
  diff <(shipped_files) <({ files_of "$(installation)" | grep -vx -e "$extra"; } || true) >&2 ||
    fail "the installation's files differ from the build's (< build, > installed)"
  local file
  while read -r file; do
    [[ $file == data/fit.db ]] || expect_same_file "$built/$file" "$(installation)/$file"
  done < <(shipped_files)
  [[ -x $(installation)/tavex ]] || fail "the installed program is not executable"
}

# A person with a result, as the program would store them.
add_results() {
  sql "insert into users (Name, Age, Sex, NeverBefore, Test1) values ('Анна', 1981, 0, 0, 1);
       insert into TestResults (TestID, UserID, Result, Dt) values (1, 1, 58, '2006-03-05');"
}

# The width and height in a PNG's header.
png_size() {
  local -a bytes
  read -ra bytes < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

entry_value() {
  local values
  values=$(sed -n "s/^$1=//p" "$(menu_entry)")
  [[ $(wc -l <<<"$values") -eq 1 ]] || fail "the menu entry holds $1 not exactly once"
  printf '%s' "$values"
}

case_layout() {
  install_tavex
  expect_layout_of_build
  [[ $(sql "select count(*) from users") == 0 ]] || fail "a fresh database holds users"
  [[ $(sql "select count(*) from SitUpTest") == $("$sqlite" "$built/data/fit.db" "select count(*) from SitUpTest") ]] ||
    fail "the fresh database lacks the norms"

  [[ -f $(icon) ]] || fail "no icon at $(icon)"
  expect_same_file "$built/images/tavex.png" "$(icon)"
  [[ $(png_size "$(icon)") == 256x256 ]] || fail "the icon in the 256x256 folder is $(png_size "$(icon)")"
}

# The entry validates and points into the installation, for a plain home folder and for a data
# folder whose name holds what an Exec line must quote or escape.
case_menu_entry() {
  local data_folder
  for data_folder in "" "$root/data of 100% tester"; do
    if [[ -n $data_folder ]]; then export XDG_DATA_HOME=$data_folder; else unset XDG_DATA_HOME; fi
    install_tavex
    [[ -f $(menu_entry) ]] || fail "no menu entry at $(menu_entry)"
    local complaints
    complaints=$("$validate" "$(menu_entry)" 2>&1) || fail "the menu entry is invalid: $complaints"
    [[ -z $complaints ]] || fail "desktop-file-validate warns: $complaints"

    local program=$(installation)/tavex
    if [[ $program == *' '* ]]; then
      [[ $(entry_value Exec) == "\"${program//%/%%}\"" ]] || fail "Exec=$(entry_value Exec) for $program"
    else
      [[ $(entry_value Exec) == "$program" ]] || fail "Exec=$(entry_value Exec) for $program"
    fi
    [[ $(entry_value Path) == "$(installation)" ]] || fail "Path=$(entry_value Path)"
    [[ -f $(entry_value Path)/data/fit.db ]] || fail "no database under Path"
    [[ $(entry_value Icon) == "$(icon)" && -f $(icon) ]] || fail "Icon=$(entry_value Icon)"
    [[ $(entry_value Type) == Application && $(entry_value Terminal) == false ]] ||
      fail "not an application started without a terminal"
  done
}

# A database and an error log written after the first install survive a reinstall byte for byte;
# the program and what it ships are replaced, leftovers of an older version go.
case_reinstall_keeps_data() {
  install_tavex
  add_results
  echo "insert into users ...: database is locked" >"$(installation)/SQLError.log"
  cp "$(installation)/data/fit.db" "$(installation)/SQLError.log" "$root/"
  echo "an older program" >"$(installation)/tavex"
  echo "an older picture" >"$(installation)/images/main-left.jpg"
  touch "$(installation)/images/retired.png" "$(installation)/data/retired.dta"

  install_tavex
  expect_same_file "$root/fit.db" "$(installation)/data/fit.db"
  expect_same_file "$root/SQLError.log" "$(installation)/SQLError.log"
  expect_layout_of_build SQLError.log
  grep -qF "data/fit.db" "$root/install.out" || fail "the install does not say the database was kept"
}

# What other programs keep in the same folders.
add_neighbours() {
  mkdir -p "$(data_home)/applications" "$(data_home)/other"
  echo "[Desktop Entry]" >"$(data_home)/applications/other.desktop"
  echo "kept" >"$(data_home)/other/file"
}

expect_neighbours() {
  [[ -f $(data_home)/applications/other.desktop && -f $(data_home)/other/file ]] ||
    fail "the uninstall removed another program's files"
}

expect_program_gone() {
  expect_gone "$(installation)/tavex" "$(installation)/images" "$(menu_entry)" "$(icon)"
  compgen -G "$(installation)/data/*.dta" >/dev/null && fail "documents are still there"
  return 0
}

case_uninstall_keeps_data() {
  install_tavex
  add_neighbours
  add_results
  echo "a failed statement" >"$(installation)/SQLError.log"
  cp "$(installation)/data/fit.db" "$root/"

  uninstall_tavex
  expect_program_gone
  expect_neighbours
  expect_same_file "$root/fit.db" "$(installation)/data/fit.db"
  [[ $(files_of "$(installation)") == $'SQLError.log\ndata/fit.db' ]] ||
    fail "left behind: $(files_of "$(installation)")"
  grep -qF "data/fit.db" "$root/uninstall.out" || fail "the uninstall does not say what it kept"
}

case_uninstall_removes_data() {
  install_tavex
  add_neighbours
  add_results

  uninstall_tavex --remove-data
  expect_program_gone
  expect_gone "$(installation)"
  expect_neighbours
}

declare -F "case_$case_name" >/dev/null || fail "no such case"
"case_$case_name"
