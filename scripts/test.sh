#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal build
# (build/) and once built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/), and builds and checks the Debian package (scripts/package.sh).
# First, the C++ sources must follow .clang-format (scripts/check-format.sh).
# Any test failure, sanitizer finding or package error fails the run.
# SELWICK_SKIP_SANITIZE=1 runs the normal build only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/ensure-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

echo "== Formatting of the C++ sources (.clang-format)"
"$root/scripts/check-format.sh"

echo "== Build and test: $root/build"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

echo "== Debian package from $root/build, checked by lintian, appstreamcli and desktop-file-validate"
"$root/scripts/package.sh"

if [ "${SELWICK_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer: $root/build-sanitize"
  san="$root/build-sanitize"
  launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -f "$san/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSELWICK_SANITIZE=ON \
      -DSELWICK_BUILD_BENCH=OFF -DSELWICK_EVENT_FILES_FROM="$root/build/bin" "${launcher[@]}"
  fi
  cmake --build "$san" -j "$jobs"
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  (cd "$san" && ctest --output-on-failure -j "$jobs")
fi
