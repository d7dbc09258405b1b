#!/usr/bin/env bash
# Installs the Debian packages that building, installing and running need;
# with --tests also those of the tests, benchmarks and real-host checks.
#   bash scripts/setup.sh            build, install, run (scripts/run.sh)
#   bash scripts/setup.sh --tests    all of that and the test tools (scripts/test.sh)
# Idempotent: packages already present are left alone, and apt is only asked
# when something is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache juce-modules-source
  libexpat1-dev
  # the stand-in host decodes its audio input with libsndfile, and asks
  # libFLAC how a FLAC that stops short ends
  libsndfile1-dev libflac-dev
  fonts-open-sans
  # the user manual: Markdown to groff, groff to PDF; python3 wraps its
  # pictures as PDF
  lowdown groff python3
  # the Debian package: cpack reads the binaries' library needs with
  # dpkg-shlibdeps (dpkg-dev) and file; help2man writes the host's man page
  dpkg-dev file help2man
)

test_packages=(
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  clang libclang-rt-14-dev
  # windows in tests: a virtual X server, a window manager, clicks, screenshots
  xvfb xauth jwm xdotool imagemagick x11-utils
  # audio files and real hosts that we did not write
  sox ardour jalv jackd2 lilv-utils
  # what libsndfile's own reader says of the host's output files; the flac
  # command (and metaflac) writes and decodes FLAC files the reader is tried on
  sndfile-programs flac
  # the host tests hold a system call open to stop a render at a given moment
  strace
  # the real-host checks measure with python3 (a build package too); the
  # validator names the code behind an audio-thread allocation with addr2line,
  # and the package test reads the shipped binaries' links, hardening and
  # opened libraries with readelf; the manual is read back with pdftotext and
  # its pictures counted with pdfimages
  binutils poppler-utils
  # the package is checked as Debian checks its own
  lintian
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to enable real-time priority; answer for it.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo_cmd[@]}" debconf-set-selections 2>/dev/null || true
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
