# Shared by scripts/test and scripts/run: install what is missing, configure
# and build. Sourced, not run.

QUORVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUORVIK_BUILD=${QUORVIK_BUILD:-$QUORVIK_ROOT/build}

# Debian packages the code uses so far; kept in one list so that both
# commands install the same set. Qt Charts' CMake files need Qt OpenGL's,
# which its development package does not pull in. Scanners are SANE's;
# cameras come through Qt Multimedia, whose GStreamer back end reads V4L2
# devices with the good plugins; TIFF pictures need Qt's image formats.
# The benchmarks' bare Qt baseline reads through Qt SQL's SQLite driver.
QUORVIK_PACKAGES=(
  g++ cmake ninja-build ccache
  libgtest-dev libgmock-dev libbenchmark-dev libqt6sql6-sqlite liblua5.4-dev
  qt6-base-dev qt6-svg-dev qt6-serialport-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev qt6-webengine-dev
  fonts-liberation2 fonts-dejavu-core
  libsqlite3-dev libxml2-dev libxslt1-dev libxlsxwriter-dev zlib1g-dev
  unixodbc-dev odbcinst odbc-mariadb mariadb-server
  poppler-utils libzbar-dev socat cabextract gcab
  libcurl4-openssl-dev libgmime-3.0-dev libqpdf-dev qpdf libssl-dev libqrencode-dev xdg-utils openssl
  dovecot-imapd python3-aiosmtpd
  libsane-dev sane-utils qt6-image-formats-plugins qt6-multimedia-dev gstreamer1.0-plugins-good
)
# What only the tests need, installed by scripts/test: PHP's built-in server
# and its SQLite driver run the web library's PHP pages; pyftpdlib is the FTP
# server of its file transfers.
QUORVIK_TEST_PACKAGES=(php-cli php-sqlite3 python3-pyftpdlib)
# What scripts/screenshots adds: a virtual X server for pictures of windows
# as a person sees them.
QUORVIK_SCREENSHOT_PACKAGES=(xvfb xauth openbox xdotool)

# Installs the packages of the list and any given as arguments.
quorvik_install_deps() {
  local missing=() p
  for p in "${QUORVIK_PACKAGES[@]}" "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Extra arguments go to CMake's configuration (cached in the build folder).
quorvik_build() {
  # Paths inside the tree are hashed relative to it, so that a fresh clone
  # elsewhere reuses what earlier builds left in ccache's cache.
  export CCACHE_BASEDIR=$QUORVIK_ROOT
  export CCACHE_NOHASHDIR=1
  cmake -S "$QUORVIK_ROOT" -B "$QUORVIK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$QUORVIK_BUILD"
}
