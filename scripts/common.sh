# Shared set-up of scripts/test, scripts/build-release and scripts/run.
# Sourced, not run. Installs the Debian packages that are missing (one
# apt-get update, one apt-get install), then offers configure/build helpers.

TALLY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Every Debian package the build, the tests and the benchmarks need.
# Test tools are here too: no test fetches anything at run time.
TALLY_PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev zlib1g-dev libzip-dev libjpeg62-turbo-dev
  qt6-translations-l10n           # the toolkit's own dialogs in the program's languages
  fonts-wqy-microhei              # glyphs for the Chinese and Japanese texts where no CJK font is installed
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev
  shared-mime-info desktop-file-utils  # update-mime-database, update-desktop-database (association tests)
  fonts-dejavu-core xauth
  python3-openpyxl python3-odf   # independent readers of our XLSX and ODS files
  python3-html5lib               # a strict HTML5 parser for the HTML export check
  libxlsxwriter-dev               # the XLSX writer benchmark's reference
  poppler-utils imagemagick       # pdfinfo/pdftotext and identify check rendered pages and pictures
  pcre2-utils                     # pcre2grep, the regex benchmarks' reference
  qpdf libimage-exiftool-perl     # write the PDF fixtures (scripts/make_document_fixtures.py)
  rhash openssl                   # the checksum benchmarks' references (bench/hash_peers.sh)
  acl                             # setfacl gives the read-only flag test an ACL entry
  # the end-to-end scenarios: a virtual display, a window manager, input and
  # window tools, and readers of every output that are not ours
  xvfb openbox xdotool wmctrl x11-utils xclip xxd
  pngcheck jpeginfo xdg-utils
  libreoffice-calc-nogui          # converts our DIF files to CSV headless
  clang llvm                      # the libFuzzer build of scripts/fuzz
)

tally_install_packages() {
  local missing=() p
  for p in "${TALLY_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# tally_build <build-dir> <build-type> [extra cmake args...]
# TALLY_JOBS caps the parallel compile jobs (default: every core).
tally_build() {
  local dir="$1" type="$2"
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$TALLY_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  fi
  cmake --build "$dir" -j"${TALLY_JOBS:-$(nproc)}"
}
