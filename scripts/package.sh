#!/usr/bin/env bash
# Builds the Debian package selwick_VERSION-REVISION_ARCH.deb with CPack in build/
# (reusing the build there) and checks it:
#   - lintian reports no error (warnings are shown),
#   - appstreamcli validate --no-net passes on its AppStream metainfo,
#   - desktop-file-validate passes on its desktop entry.
# Any failed check fails the script. --no-check builds the package only.
# Prints the package's path last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SELWICK_BUILD_DIR:-$root/build}"
check=1
for arg in "$@"; do
  case "$arg" in
    --no-check) check=0 ;;
    *) echo "package.sh: unknown argument '$arg' (only --no-check)" >&2; exit 2 ;;
  esac
done

"$root/scripts/build.sh"

echo "== Package: cpack -G DEB in $build"
rm -f "$build"/selwick_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
debs=("$build"/selwick_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || { echo "package.sh: cpack made no selwick_*.deb (see $build/cpack.log)" >&2; exit 1; }

if [ "$check" = 1 ]; then
  contents="$(mktemp -d)"
  trap 'rm -rf "$contents"' EXIT
  dpkg-deb -x "$deb" "$contents"

  echo "== lintian $(basename "$deb")"
  # --fail-on error: warnings are printed but pass (docs/install.md, "The Debian
  # package", says why the remaining ones are right).
  lintian --fail-on error --tag-display-limit 0 "$deb"

  echo "== appstreamcli validate"
  metainfo=("$contents"/usr/share/metainfo/*.metainfo.xml)
  appstreamcli validate --no-net "${metainfo[@]}"

  echo "== desktop-file-validate"
  desktop=("$contents"/usr/share/applications/*.desktop)
  for entry in "${desktop[@]}"; do
    desktop-file-validate "$entry"
  done
  echo "desktop entry OK: ${desktop[*]#"$contents"}"
fi
echo "$deb"
