# What the scripts share: the package list and the build configurations. Sourced from the
# repository's top folder.

# The Debian packages of scripts/packages, one a line, without the comments.
read_packages() {
  sed 's/#.*//' scripts/packages | tr -s ' \t' '\n\n' | sed '/^$/d'
}

# Installs the packages of scripts/packages that are missing: as root directly, otherwise
# through sudo.
install_packages() {
  local packages package missing=() sudo
  mapfile -t packages < <(read_packages)
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done

  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [[ $(id -u) -eq 0 ]]; then
      sudo=()
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    elif command -v sudo >/dev/null && [[ -t 0 ]]; then
      sudo=(sudo)
    else
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}) or run this script with sudo rights." >&2
      exit 1
    fi
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The program, its tests and its installation in DIR; further arguments go to cmake.
configure_main() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# The same with clang's AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets included.
# Undefined behaviour stops the program like a memory error does. -O1 with line tables only keeps
# this build quick and its reports readable.
configure_sanitize() {
  local dir=$1
  cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DTAVEX_FUZZ=ON >/dev/null
}
