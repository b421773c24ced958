#!/usr/bin/env bash
# Packs the Windows download from a finished Windows build (default folder:
# build-windows): $1/veltrane-VERSION-win64.zip, holding
#   veltrane.exe         the program;
#   xmldoc.xsl           the shipped stylesheet;
#   QUICKSTART.txt       doc/QUICKSTART-windows.txt with Windows line ends;
#   locale/              the English messages, where the program looks for
#                        them (beside it);
#   veltrane.1.html      the manual page (mandoc -Thtml);
#   licenses/            the license texts of what veltrane.exe holds:
#                        libxml2, libxslt and libexslt (from their source
#                        packages, at the versions built into it), and the
#                        MinGW-w64 runtime, winpthreads and the GCC runtime
#                        (libgcc, libstdc++), linked in statically.
# Installs mandoc with apt-get when it is missing; fetches the source
# packages of libxml2 and libxslt (apt-get source, or the ones that
# scripts/build-newest-libs.sh pins) into a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$(cd "${1:-build-windows}" && pwd)"
exe="$build/veltrane.exe"
[ -f "$exe" ] || { echo "package-windows: no $exe" >&2; exit 1; }

fail() {
  echo "package-windows: $*" >&2
  exit 1
}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
missing=()
for pair in mandoc:mandoc zip:zip dpkg-source:dpkg-dev; do
  command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

version="$(sed -n 's/^project(Veltrane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no version in CMakeLists.txt"
zip_name="veltrane-$version-win64.zip"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
mkdir -p "$stage/licenses"

cp "$exe" examples/xmldoc.xsl "$stage/"
mo="locale/en/LC_MESSAGES/veltrane.mo"
[ -f "$build/$mo" ] || fail "no $build/$mo"
mkdir -p "$stage/$(dirname "$mo")"
cp "$build/$mo" "$stage/$mo"
sed 's/$/\r/' doc/QUICKSTART-windows.txt >"$stage/QUICKSTART.txt"
mandoc -Thtml -Wwarning,stop doc/veltrane.1 >"$stage/veltrane.1.html" ||
  fail "mandoc warns about doc/veltrane.1"

# The XML libraries: the versions in the build's prefix, as their pkg-config
# files give them, must be those of the source packages apt-get fetches.
prefix="$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$build/CMakeCache.txt")"
pc_version() { sed -n 's/^Version: *//p' "$prefix/lib/pkgconfig/$1.pc"; }
xml_version="$(pc_version libxml-2.0)"
xslt_version="$(pc_version libxslt)"
[ -n "$xml_version" ] && [ -n "$xslt_version" ] || fail "no pkg-config files of libxml2 and libxslt in '$prefix'"
# The source packages: the system's (what scripts/build-windows.sh builds
# from), or else those that scripts/build-newest-libs.sh pins, when the build
# took its libraries from there.
tarball_of() {
  find "$work/src" -maxdepth 2 -name "${1}_${2}*.orig.tar.*" -print -quit
}
mkdir -p "$work/src"
(cd "$work/src" && apt-get source -qq --download-only libxml2 libxslt >/dev/null 2>&1) || true
if [ -z "$(tarball_of libxml2 "$xml_version")" ] || [ -z "$(tarball_of libxslt "$xslt_version")" ]; then
  if [ -x scripts/build-newest-libs.sh ]; then
    xml_pin="$(sed -n 's/^xml_version=//p' scripts/build-newest-libs.sh)"
    xslt_pin="$(sed -n 's/^xslt_version=//p' scripts/build-newest-libs.sh)"
    scripts/build-newest-libs.sh --sources "$work/src/newest" "libxml2=$xml_pin" "libxslt=$xslt_pin" \
      >/dev/null 2>&1 || true
  fi
fi
# Copies the license files $3... of the upstream tarball of source package
# $1, whose upstream version must be $2, into licenses/$1/.
licenses_of() {
  local package="$1" wanted="$2" tarball
  shift 2
  tarball="$(tarball_of "$package" "$wanted")"
  [ -n "$tarball" ] || fail "no source package of $package $wanted (deb-src entries: see scripts/build-windows.sh)"
  mkdir -p "$work/$package" "$stage/licenses/$package"
  tar -xf "$tarball" -C "$work/$package" --strip-components=1 --wildcards "${@/#/*/}"
  for f in "$@"; do cp "$work/$package/$f" "$stage/licenses/$package/$f.txt"; done
}
licenses_of libxml2 "$xml_version" Copyright
licenses_of libxslt "$xslt_version" Copyright

# The MinGW-w64 runtime and winpthreads, and the GCC runtime (libgcc,
# libstdc++): the copyright files of the Debian packages whose static
# libraries the program links, which carry their license texts.
runtime_package() {
  local library="$1" path
  path="$(x86_64-w64-mingw32-g++-posix -print-file-name="$library")"
  dpkg -S "$(readlink -f "$path")" 2>/dev/null | sed -n '1s/:.*//p'
}
crt_package="$(runtime_package libwinpthread.a)"
gcc_package="$(runtime_package libstdc++.a)"
[ -n "$crt_package" ] && [ -n "$gcc_package" ] || fail "cannot find the MinGW-w64 runtime's packages"
cp "/usr/share/doc/$crt_package/copyright" "$stage/licenses/mingw-w64-runtime.txt"
cp "/usr/share/doc/$gcc_package/copyright" "$stage/licenses/gcc-runtime.txt"
grep -q "winpthreads" "$stage/licenses/mingw-w64-runtime.txt" ||
  fail "$crt_package's copyright file does not cover winpthreads"
grep -q "GCC Runtime Library Exception" "$stage/licenses/gcc-runtime.txt" ||
  fail "$gcc_package's copyright file lacks the GCC Runtime Library Exception"
{
  echo "veltrane.exe holds, linked in statically:"
  printf '  %-40s %s\n' "libxml2 $xml_version" "libxml2/Copyright.txt" \
    "libxslt and libexslt $xslt_version" "libxslt/Copyright.txt" \
    "the MinGW-w64 runtime and winpthreads" "mingw-w64-runtime.txt ($crt_package)" \
    "libgcc and libstdc++ (GCC)" "gcc-runtime.txt ($gcc_package)"
} >"$stage/licenses/README.txt"
for f in "$stage"/licenses/README.txt; do sed -i 's/$/\r/' "$f"; done

# Every file dated at the last commit, so that the same tree gives the same
# zip.
stamp="$(git -C "$root" log -1 --format=%cI 2>/dev/null || date -u +%FT%TZ)"
find "$stage" -exec touch -d "$stamp" {} +
rm -f "$build/$zip_name"
(cd "$stage" && find . -type f | LC_ALL=C sort | sed 's|^\./||' | TZ=UTC zip -X -q "$build/$zip_name" -@)
echo "Packed $build/$zip_name ($(stat -c %s "$build/$zip_name") bytes)"
