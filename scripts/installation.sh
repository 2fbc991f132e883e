# Where a per-user installation lives, and which of its parts the program ships; sourced by
# scripts/install and scripts/uninstall, which must agree on both.

# Relative values of XDG_DATA_HOME are invalid and ignored, as the base directory rules ask.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share

installation=$data_home/tavex
menu_entry=$data_home/applications/tavex.desktop
icon=$data_home/icons/hicolor/256x256/apps/tavex.png

# Removes what a version of the program ships: the program, its pictures and its documents.
# What the person made is left: data/fit.db (with any journal beside it), SQLError.log.
remove_shipped_parts() {
  rm -f "$installation/tavex" "$installation"/data/*.dta
  rm -rf "$installation/images"
}
