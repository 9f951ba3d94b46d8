# Shared by scripts/run and scripts/test: installs what is missing, then
# configures and builds. Source it; do not run it.

set -euo pipefail

QUINTREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$QUINTREL_ROOT/scripts/lib/ffmpeg.sh"

# Everything the build, the app and the tests need on Debian 12.
QUINTREL_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-shapes qml6-module-qtquick-templates qml6-module-qtquick-window
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  qml6-module-qtqml-workerscript qt6-qpa-plugins libqt6svg6 fonts-comfortaa
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  curl ca-certificates xz-utils nasm zlib1g-dev
  libfftw3-dev libgtest-dev libbenchmark-dev
  libtag1-dev libcli11-dev nlohmann-json3-dev libsqlite3-dev
  ffmpeg
  pulseaudio pulseaudio-utils libpulse-dev
  pipewire pipewire-pulse wireplumber dbus
  desktop-file-utils appstream
  xvfb xauth xdotool x11-utils openbox at-spi2-core gir1.2-atspi-2.0 python3-gi
  python3-mutagen libimage-exiftool-perl mediainfo
  fuse3 libfuse3-dev
  dosfstools fusefat
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n fonts-noto-cjk locales
)
# What scripts/fuzz needs besides: clang with libFuzzer and the sanitizers.
QUINTREL_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# What bench/level_accuracy needs besides: LMMS, to render the demo songs it
# measures the beat's level on.
QUINTREL_BENCH_PACKAGES=(lmms)

quintrel_install_missing() {
  local missing=()
  local package
  for package in "${QUINTREL_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  quintrel_apt_get update -q
  quintrel_apt_get install -y -q --no-install-recommends "${missing[@]}"
}

# The locales the window's language tests start it in (tests/e2e
# language_test.py), made where the system lacks them.
QUINTREL_TEST_LOCALES=(de_DE ja_JP)
quintrel_install_locales() {
  local locale
  for locale in "${QUINTREL_TEST_LOCALES[@]}"; do
    if ! locale -a 2>/dev/null | grep -qix "$locale.utf8"; then
      echo "Making the locale $locale.UTF-8"
      local sudo=()
      ((EUID == 0)) || sudo=(sudo)
      "${sudo[@]}" localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
    fi
  done
}

# Runs apt-get as root. While another package manager run (an unattended
# upgrade, another install) holds its locks, it waits for them, up to
# QUINTREL_APT_LOCK_WAIT seconds (600 by default), instead of failing at once.
quintrel_apt_get() {
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
  fi
  local wait="${QUINTREL_APT_LOCK_WAIT:-600}"
  local deadline=$((SECONDS + wait))
  local errors status
  errors="$(mktemp)"
  while :; do
    status=0
    # dpkg's lock waits by itself; the package lists' and archives' do not.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$wait" "$@" 2>"$errors" || status=$?
    if ((status == 0)) || ! grep -qiE "could not get lock|unable to lock" "$errors" ||
      ((SECONDS >= deadline)); then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    echo "Waiting for another package manager run to finish..." >&2
    sleep 5
  done
}

# quintrel_configure DIR [extra cmake arguments...]
quintrel_configure() {
  local dir="$1"
  shift
  if [[ -z ${QUINTREL_FFMPEG_PREFIX+set} ]]; then
    QUINTREL_FFMPEG_PREFIX="$(quintrel_ffmpeg_prefix)"
  fi
  cmake -S "$QUINTREL_ROOT" -B "$dir" -G Ninja \
    -DQUINTREL_FFMPEG_PREFIX="$QUINTREL_FFMPEG_PREFIX" "$@"
}

# quintrel_build DIR [extra cmake arguments...]
quintrel_build() {
  quintrel_configure "$@"
  cmake --build "$1" --parallel "$(nproc)"
}
