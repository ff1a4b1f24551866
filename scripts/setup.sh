#!/usr/bin/env bash
# Installs what is missing (Debian 12 packages) and builds into build/.
#
#   scripts/setup.sh [--demo|--package] [target...]
#
# With targets it builds only those (the demo needs only the program), else
# the program, its tests and the bench.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-psql qt6-translations-l10n
    libxlsxwriter-dev libhpdf-dev libpq-dev
    postgresql postgresql-client
    fonts-dejavu-core python3 ccache poppler-utils
)
case "${1:-}" in
    # The demo also wants a display server to show itself on when there is none.
    --demo) packages+=(xvfb openbox); shift ;;
    # dpkg-shlibdeps finds the package's dependencies.
    --package) packages+=(dpkg-dev file); shift ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Configured once; afterwards the build itself notices a changed CMakeLists.
if [ ! -f "$here/build/build.ninja" ]; then
    cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ $# -gt 0 ]; then
    cmake --build "$here/build" --target "$@"
else
    cmake --build "$here/build"
fi
