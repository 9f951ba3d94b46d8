# Builds the FFmpeg libraries Quintrel links: FFmpeg 5.1, the same release
# Debian 12 ships, configured with only what reading audio files needs (every
# demuxer and parser, the audio decoders, the file protocol, libswresample)
# and linked statically. Debian's own libavcodec and libavformat pull in 136
# shared libraries (video encoders, TLS, SSH, ...) whose loading costs every
# process tens of milliseconds before it reads a byte; Quintrel needs none of
# them. Sourced by common.sh.
#
# The source is Debian's own tarball, checked against its SHA-256 before it is
# unpacked. The result is kept in .cache/ of the checkout, keyed by this
# script and the decoder list, so it is built once per checkout.
# QUINTREL_SYSTEM_FFMPEG=1 skips all of this and uses Debian's libraries.

QUINTREL_FFMPEG_VERSION=5.1.9
QUINTREL_FFMPEG_SHA256=d9b593bb2ba93d4b50f74177e0cdcd41747e708596367deed0c30348a71dd176
QUINTREL_FFMPEG_URL="https://deb.debian.org/debian/pool/main/f/ffmpeg/ffmpeg_${QUINTREL_FFMPEG_VERSION}.orig.tar.xz"

# Prints the install prefix of the built libraries, building them first if
# needed, or nothing when Debian's libraries are to be used instead.
quintrel_ffmpeg_prefix() {
  if [[ ${QUINTREL_SYSTEM_FFMPEG:-0} == 1 ]]; then
    return 0
  fi
  local lib_dir="$QUINTREL_ROOT/scripts/lib"
  local decoders_file="$lib_dir/ffmpeg-audio-decoders.txt"
  local key
  key="$(cat "$lib_dir/ffmpeg.sh" "$decoders_file" | sha256sum | cut -c1-12)"
  local cache="$QUINTREL_ROOT/.cache"
  local prefix="$cache/ffmpeg-$QUINTREL_FFMPEG_VERSION-$key"
  if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    return 0
  fi

  mkdir -p "$cache"
  # One build at a time: scripts/run and scripts/test may start together.
  exec {lock}>"$cache/ffmpeg.lock"
  flock "$lock"
  if [[ ! -f $prefix/.complete ]]; then
    if ! quintrel_ffmpeg_build "$prefix" "$decoders_file" >&2; then
      flock -u "$lock"
      return 1
    fi
  fi
  flock -u "$lock"
  if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
  fi
}

# quintrel_ffmpeg_build PREFIX DECODERS-FILE
# A tarball that cannot be fetched or does not match its checksum leaves
# PREFIX absent (Debian's libraries are used, with a warning); a failing build
# is an error. Runs in a subshell so that its scratch folder always goes.
quintrel_ffmpeg_build() (
  set -euo pipefail
  prefix="$1"
  decoders_file="$2"
  work="$(mktemp -d "$QUINTREL_ROOT/.cache/ffmpeg-build.XXXXXX")"
  trap 'rm -rf "$work"' EXIT

  tarball="$work/ffmpeg.tar.xz"
  echo "== FFmpeg $QUINTREL_FFMPEG_VERSION: fetching $QUINTREL_FFMPEG_URL"
  if ! curl --fail --silent --show-error --location --retry 3 --max-time 300 \
      --output "$tarball" "$QUINTREL_FFMPEG_URL"; then
    echo "warning: could not fetch the FFmpeg source; building with Debian's FFmpeg" \
      "libraries, which are slower to start" >&2
    exit 0
  fi
  if ! echo "$QUINTREL_FFMPEG_SHA256  $tarball" | sha256sum --check --quiet --status; then
    echo "warning: the FFmpeg source does not match its SHA-256 checksum, so it is not" \
      "built; building with Debian's FFmpeg libraries instead" >&2
    exit 0
  fi
  tar -xJf "$tarball" -C "$work"

  decoders="$(grep -v '^#' "$decoders_file" | grep . | paste -sd,)"
  echo "== FFmpeg $QUINTREL_FFMPEG_VERSION: configuring and building the audio libraries"
  cd "$work/ffmpeg-$QUINTREL_FFMPEG_VERSION"
  if ! ./configure --prefix="$prefix" \
      --disable-everything --disable-autodetect --disable-network \
      --disable-programs --disable-doc --disable-debug \
      --disable-avdevice --disable-avfilter --disable-swscale --disable-postproc \
      --enable-static --disable-shared --enable-pic \
      --enable-zlib --enable-protocol=file \
      --enable-demuxers --enable-parsers --enable-bsfs \
      --enable-decoder="$decoders" >"$work/configure.log" 2>&1; then
    tail -n 40 "$work/configure.log" >&2
    echo "error: configuring FFmpeg failed" >&2
    exit 1
  fi
  if ! make -j"$(nproc)" >"$work/make.log" 2>&1; then
    tail -n 40 "$work/make.log" >&2
    echo "error: building FFmpeg failed" >&2
    exit 1
  fi
  # Installed into a staging root and moved into place whole, so an
  # interrupted build never looks finished.
  make install DESTDIR="$work/staging" >/dev/null
  # Programs linking these libraries carry FFmpeg's licence with them.
  mkdir -p "$work/staging$prefix/share/doc/ffmpeg"
  cp LICENSE.md COPYING.LGPLv2.1 "$work/staging$prefix/share/doc/ffmpeg/"
  touch "$work/staging$prefix/.complete"
  rm -rf "$prefix"
  mv "$work/staging$prefix" "$prefix"
  # Builds for an earlier version of this script are of no more use.
  find "$(dirname "$prefix")" -maxdepth 1 -name 'ffmpeg-[0-9]*' ! -name "$(basename "$prefix")" \
    -exec rm -rf {} +
)
