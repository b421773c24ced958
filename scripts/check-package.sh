#!/usr/bin/env bash
# Checks Veltrane as users get it, from the build folder $1 (default: build;
# built with scripts/setup.sh when it holds no program yet):
#   - the manual page formats without a warning;
#   - `cmake --install` into a temporary prefix, and the installed program
#     converts the sample with the installed stylesheet, in Russian and in
#     English (its catalogue found beside it);
#   - `cpack -G DEB` builds the Debian package and lintian finds no error in
#     it (its warnings are printed);
#   - `apt-get install` of the package, then the installed program runs; the
#     package is removed again at the end.
# Installs what it needs from Debian (apt-get, as root or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="${1:-build}"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_get() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"
}

packages=(dpkg-dev file groff-base lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update
  apt_get install --no-install-recommends "${missing[@]}" >/dev/null
fi

[ -x "$build/veltrane" ] || scripts/setup.sh "$build" program
cmake --build "$build" -j"$(nproc)" --target veltrane >/dev/null

work="$(mktemp -d)"
installed_package=""
cleanup() {
  if [ -n "$installed_package" ]; then apt_get remove --purge veltrane >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# apt reads the package as its own unprivileged user.
chmod 755 "$work"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

echo "== Manual page"
warnings="$(groff -ww -z -man doc/veltrane.1 2>&1)"
[ -z "$warnings" ] || fail "groff warns about doc/veltrane.1: $warnings"

# Converts the sample with program $1 and stylesheet $2 into a fresh folder
# and checks the pages and the summary line in both languages.
convert_sample() {
  local program="$1" stylesheet="$2" out="$work/out"
  rm -rf "$out" && mkdir "$out"
  local russian english
  russian="$(LANGUAGE= LC_ALL= LANG=C.UTF-8 "$program" "$source_dir/examples/*.xml" /t "$stylesheet" /o "$out" /b)"
  [ "$russian" = "Файлов: - 5; обработано правильно - 5; ошибок - 0" ] ||
    fail "$program printed: $russian"
  [ "$(find "$out" -name '*.html' ! -name index.html | wc -l)" -eq 5 ] ||
    fail "$program did not write five pages"
  [ -f "$out/index.html" ] || fail "$program wrote no entry page"
  english="$(LANGUAGE= LC_ALL= LANG=en_US.UTF-8 "$program" "$source_dir/examples/*.xml" /t "$stylesheet" /o "$out" /b)"
  [ "$english" = "Files: 5; converted: 5; failed: 0" ] || fail "$program printed: $english"
}

echo "== Install into a temporary prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/veltrane share/man/man1/veltrane.1.gz share/veltrane/xmldoc.xsl \
         share/doc/veltrane/README.md share/doc/veltrane/examples/README.md share/doc/veltrane/copyright \
         share/doc/veltrane/changelog.gz share/locale/en/LC_MESSAGES/veltrane.mo; do
  [ -f "$prefix/$f" ] || fail "cmake --install did not install $f"
done
convert_sample "$prefix/bin/veltrane" "$prefix/share/veltrane/xmldoc.xsl"
version="$("$prefix/bin/veltrane" --version)"
version="${version%%$'\n'*}"
version="${version#veltrane }"
echo "installed veltrane $version converts the sample"

echo "== Debian package"
rm -f "$build"/veltrane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$build/veltrane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack did not write $deb"
cp "$deb" "$work/"
deb="$work/$(basename "$deb")"
chmod 644 "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Installed-Size
contents="$(dpkg-deb --contents "$deb")"
for f in usr/bin/veltrane usr/share/man/man1/veltrane.1.gz usr/share/veltrane/xmldoc.xsl \
         usr/share/locale/en/LC_MESSAGES/veltrane.mo usr/share/doc/veltrane/README.md \
         usr/share/doc/veltrane/examples/README.md; do
  grep -q " \./$f\$" <<<"$contents" || fail "the package lacks /$f"
done

echo "== lintian"
# Errors fail the check; warnings and notes are printed for the record.
lintian --fail-on error --info "$deb" || fail "lintian found errors in $(basename "$deb")"

echo "== apt-get install"
apt_get install "$deb" >/dev/null
installed_package=yes
[ "$(command -v veltrane)" = /usr/bin/veltrane ] || fail "veltrane is not /usr/bin/veltrane"
veltrane --version
convert_sample /usr/bin/veltrane /usr/share/veltrane/xmldoc.xsl
echo "check-package: all checks passed"
