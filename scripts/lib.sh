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
# What only the tests need, installed by scripts/test and scripts/screenshots:
# PHP's built-in server and its SQLite driver run the web library's PHP
# pages; pyftpdlib is the FTP server of its file transfers; a virtual X
# server with a window manager, and xdotool to click and type through it,
# run the tests that do what a person does.
QUORVIK_TEST_PACKAGES=(php-cli php-sqlite3 python3-pyftpdlib xvfb xauth openbox xdotool)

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

# What runs when the calling script exits, however it ends: each action
# given to quorvik_at_exit, the last one first.
QUORVIK_EXIT_ACTIONS=()
quorvik_at_exit() {
  QUORVIK_EXIT_ACTIONS=("$*" "${QUORVIK_EXIT_ACTIONS[@]}")
  trap quorvik_run_exit_actions EXIT
}
quorvik_run_exit_actions() {
  local action
  for action in "${QUORVIK_EXIT_ACTIONS[@]}"; do eval "$action" || true; done
}

# The tests' private MariaDB server (scripts/mariadb-test-server), its
# connection details exported for the ODBC tests. One started here is
# stopped when the calling script exits; one that was already running is
# left alone. False when it does not start.
quorvik_start_mariadb() {
  local server=$QUORVIK_ROOT/scripts/mariadb-test-server
  if ! "$server" status; then
    "$server" start || return 1
    quorvik_at_exit "'$server' stop >/dev/null 2>&1"
  fi
  set -a
  source "$QUORVIK_BUILD/mariadb/test-server.env"
  set +a
}

# Runs test program $1's cases that match filter $2 on a virtual X server
# of $3 (WIDTHxHEIGHT, 96 dpi), under a window manager (openbox) when $4 is
# "managed": the widgets on the X server, a person's clicks and keys
# through it. The program starts once the manager manages the screen (at
# most ten seconds after it was started).
# QUORVIK_X_DISPLAY, when set, is the X server's display number (runs side
# by side each take their own; otherwise the first free one is taken).
quorvik_on_x_server() {
  local program=$1 filter=$2 screen=$3 managed=${4:-}
  local args=("$QUORVIK_BUILD/$program" --gtest_filter="$filter" --gtest_brief=1)
  local display=(-a)
  [ -n "${QUORVIK_X_DISPLAY:-}" ] && display=(-n "$QUORVIK_X_DISPLAY")
  if [ "$managed" = managed ]; then
    QUORVIK_UI_TEST_PLATFORM=xcb xvfb-run "${display[@]}" -s "-screen 0 ${screen}x24 -dpi 96" sh -c '
      ready=$(mktemp -u)
      openbox --startup "touch $ready" >/dev/null 2>&1 &
      waits=0
      while [ ! -e "$ready" ] && [ "$waits" -lt 200 ]; do sleep 0.05; waits=$((waits + 1)); done
      [ -e "$ready" ] || echo "openbox did not start within 10 s" >&2
      rm -f "$ready"
      exec "$0" "$@"' "${args[@]}"
  else
    QUORVIK_UI_TEST_PLATFORM=xcb xvfb-run "${display[@]}" -s "-screen 0 ${screen}x24 -dpi 96" "${args[@]}"
  fi
}
