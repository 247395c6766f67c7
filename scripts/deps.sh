#!/usr/bin/env bash
# Installs the Debian packages the build, the program and its tests need, when any is missing.
# Sourced by scripts/run and scripts/test.
TESSARON_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-webengine-dev libqt6svg6 libqscintilla2-qt6-dev
  libicu-dev libhunspell-dev hunspell-ru hunspell-en-us hunspell
  libxkbcommon-dev xkb-data libxcb1-dev libx11-xcb-dev
  xvfb xdotool x11-xkb-utils x11-apps imagemagick xauth openbox
  xdg-utils shared-mime-info file fonts-dejavu-core locales python3
  libgtest-dev libgmock-dev libbenchmark-dev
  xclip poppler-utils openbox
  qt6-translations-l10n
)

tessaron_install_deps() {
  local missing=()
  local p
  for p in "${TESSARON_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
  fi
  # The end-to-end tests run the editor on a Russian UTF-8 locale.
  if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || return 1
  fi
}

# Configures (once) and builds one build tree incrementally.
#   tessaron_build DIR [cmake options...]
tessaron_build() {
  local dir="$1"; shift
  export CCACHE_BASEDIR="${TESSARON_ROOT}"
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/tessaron-ccache}"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$TESSARON_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || return 1
  fi
  cmake --build "$dir" -j "$(nproc)"
}
