#!/usr/bin/env bash
# The Debian package made by the README's command (cpack -G DEB in the
# build folder; here into a folder of its own): its file list holds the
# programs, the manual pages, the copyright, the changelog and the
# administrator's documentation, it runs no maintainer script; lintian finds
# no error in it and every warning it gives is explained in
# docs/building-and-testing.md; the menu entry passes desktop-file-validate.
# Where lintian or desktop-file-validate is not installed, that check is
# skipped with a line saying so.
#
#   package_test.sh SOURCE_FOLDER BUILD_FOLDER
set -uo pipefail
src="$1"
build="$2"
fail=0
bad() { echo "FAILED: $*"; fail=1; }

out="$(mktemp -d "${TMPDIR:-/tmp}/dravix-package.XXXXXX")"
trap 'rm -rf "$out"' EXIT
if ! (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1); then
  cat "$out/cpack.log"
  echo "FAILED: cpack -G DEB"
  exit 1
fi
deb="$(ls "$out"/dravix_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || { cat "$out/cpack.log"; echo "FAILED: cpack made no .deb"; exit 1; }
echo "package: $(basename "$deb")"

files="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')"
for f in /usr/bin/dravix /usr/bin/dravix-init /usr/bin/dravix-check \
         /usr/lib/[^/]*/dravix/libdravix_cz.so \
         /usr/share/applications/dravix.desktop \
         /usr/share/man/man1/dravix.1.gz /usr/share/man/man1/dravix-init.1.gz \
         /usr/share/man/man1/dravix-check.1.gz \
         /usr/share/doc/dravix/copyright /usr/share/doc/dravix/changelog.Debian.gz \
         /usr/share/doc/dravix/README.md \
         /usr/share/doc/dravix/docs/installation.md /usr/share/doc/dravix/docs/server-installation.md \
         /usr/share/doc/dravix/docs/store-check.md /usr/share/doc/dravix/docs/files-the-program-writes.md; do
  grep -qx "$f" <<<"$files" || bad "$f is not in the package"
done
# Every page the installed README links to is in the package, and so is
# every file a shipped page links to (a link between the installed pages,
# resolved from the page's own folder), and every command they print names
# an installed program, not the build folder's.
for page in $(grep -o '](docs/[A-Za-z0-9_-]*\.md)' "$src/README.md" | sed 's/^](//; s/)$//' | sort -u); do
  grep -qx "/usr/share/doc/dravix/$page" <<<"$files" || bad "/usr/share/doc/dravix/$page is not in the package"
done
mkdir -p "$out/root"
dpkg-deb -x "$deb" "$out/root"
shipped="$(grep -E '^/usr/share/doc/dravix/.*\.md$' <<<"$files")"
[ -n "$shipped" ] || bad "the package ships no page"
for page in $shipped; do
  folder="$(dirname "$page")"
  for link in $(grep -oE '\]\([^) ]+' "$out/root$page" | sed 's/^](//' | sort -u); do
    case "$link" in
      http://* | https://* | mailto:* | '#'*) continue ;;
    esac
    target="$(realpath -ms "$folder/${link%%#*}")"
    grep -qx "$target" <<<"$files" || bad "$page links to $link ($target), which is not in the package"
  done
done
for page in "$src/README.md" "$src"/docs/installation.md "$src"/docs/server-installation.md "$src"/docs/store-check.md; do
  if grep -nE '^ {4,}(sqlite> \.load )?build/' "$page"; then bad "$page prints a command of the build folder"; fi
done

# The manual pages are valid roff with the sections an administrator looks for.
for m in dravix dravix-init dravix-check; do
  page="$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/man/man1/$m.1.gz" | gzip -dc)"
  for s in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^\.SH \"\?$s\"\?\$" <<<"$page" || bad "the manual page $m(1) has no section $s"
  done
done

# The copyright file is in the machine-readable format and names a licence
# for every file.
copyright="$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/dravix/copyright)"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<<"$copyright" ||
  bad "copyright is not in the machine-readable format"
grep -q '^Files: \*$' <<<"$copyright" && grep -q '^License: ' <<<"$copyright" ||
  bad "copyright names no licence for the files"

# No maintainer script and no shlibs or ldconfig trigger: the package has
# no shared library of its own.
control="$(dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | sed 's|^\./||' | grep -v '^$')"
for c in $control; do
  case "$c" in
    control | md5sums) ;;
    *) bad "the package carries the control file $c" ;;
  esac
done
depends="$(dpkg-deb -f "$deb" Depends)"
for d in fonts-dejavu-core fonts-liberation2 libqt6widgets6; do
  grep -q "$d" <<<"$depends" || bad "the package does not depend on $d ($depends)"
done

if command -v desktop-file-validate >/dev/null; then
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/dravix.desktop >"$out/dravix.desktop"
  if desktop-file-validate "$out/dravix.desktop"; then
    echo "desktop-file-validate: the menu entry is valid"
  else
    bad "desktop-file-validate"
  fi
else
  echo "SKIPPED: desktop-file-validate is not installed (Debian package desktop-file-utils)"
fi

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$out/lintian.txt" 2>&1
  sed 's/^/lintian: /' "$out/lintian.txt"
  grep -q '^E: ' "$out/lintian.txt" && bad "lintian found an error"
  # Every warning is explained, by its tag, in the build's documentation.
  for tag in $(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$out/lintian.txt" | sort -u); do
    grep -q "\`$tag\`" "$src/docs/building-and-testing.md" ||
      bad "lintian's warning $tag is not explained in docs/building-and-testing.md"
  done
else
  echo "SKIPPED: lintian is not installed (Debian package lintian)"
fi

[ "$fail" -eq 0 ] && echo "package: checked"
exit "$fail"
