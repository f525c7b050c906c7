#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a packaged copy
# needs: the files in their standard places, the desktop entry and metainfo
# accepted by their validators, man pages that render, and an installed
# kelvane-scan that runs and keeps its files in the XDG folders, not in bin/.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
for f in bin/Kelvane bin/kelvane-scan bin/kvlUpdate \
         share/applications/org.kelvane.Kelvane.desktop \
         share/metainfo/org.kelvane.Kelvane.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.kelvane.Kelvane.svg \
         share/icons/hicolor/48x48/apps/org.kelvane.Kelvane.png \
         share/icons/hicolor/256x256/apps/org.kelvane.Kelvane.png \
         share/man/man1/Kelvane.1.gz share/man/man1/kelvane-scan.1.gz share/man/man1/kvlUpdate.1.gz \
         share/bash-completion/completions/kelvane-scan; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/org.kelvane.Kelvane.desktop"
else
    echo "check-install: desktop-file-validate not installed; entry not validated" >&2
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.kelvane.Kelvane.metainfo.xml" >/dev/null \
        || appstreamcli validate --no-net "$prefix/share/metainfo/org.kelvane.Kelvane.metainfo.xml"
else
    echo "check-install: appstreamcli not installed; metainfo not validated" >&2
fi
for page in Kelvane kelvane-scan kvlUpdate; do
    out=$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>&1) || fail "man $page: $out"
    grep -q "NAME" <<<"$out" || fail "man $page renders no NAME section"
done
bash -n "$prefix/share/bash-completion/completions/kelvane-scan"

# The installed program runs, and keeps its files out of its own folder even
# when that folder is writable (as it is for root).
unset KELVANE_HOME
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache
mkdir -p "$HOME" "$work/tree/a" "$work/tree/b"
echo same >"$work/tree/a/x.txt"
echo same >"$work/tree/b/x.txt"
"$prefix/bin/kelvane-scan" --version | grep -q '^kelvane-scan ' || fail "--version"
out=$("$prefix/bin/kelvane-scan" --mode content --format fdupes --log "$work/tree")
[ "$(grep -c x.txt <<<"$out")" = 2 ] || fail "the installed kelvane-scan found: $out"
[ -z "$(ls -A "$prefix/bin" | grep -v -e '^Kelvane$' -e '^kelvane-scan$' -e '^kvlUpdate$')" ] \
    || fail "the installed copy wrote into its own folder: $(ls "$prefix/bin")"
ls "$XDG_DATA_HOME/Kelvane/logs/" | grep -q . || fail "no scan log in \$XDG_DATA_HOME/Kelvane/logs"
ls "$XDG_CACHE_HOME/Kelvane/" | grep -q '^checksums-[0-9]*\.sqlite$' || fail "no checksum store in \$XDG_CACHE_HOME/Kelvane"

# Every tool and the history from the installed copy.
scan=$prefix/bin/kelvane-scan
log=$(ls "$XDG_DATA_HOME"/Kelvane/logs/*.log | head -1)
"$scan" history scans | grep -q . || fail "history scans lists nothing"
[ "$("$scan" reopen --format fdupes "$log" | grep -c x.txt)" = 2 ] || fail "reopen of $log"
"$scan" sync "$work/tree/a" "$work/tree/b" >/dev/null || fail "sync"
"$scan" compare "$work/tree/a/x.txt" "$work/tree/b/x.txt" >/dev/null || fail "compare"
printf 'Name,Town\nAnn,Oslo\nann,Oslo\n' >"$work/people.csv"
"$scan" sheet "$work/people.csv" --fields Name | grep -q "2 Records" || fail "sheet"
mkdir -p "$work/cards" "$work/mail/cur" "$work/mail/new" "$work/tmp"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nEND:VCARD\r\n' >"$work/cards/a.vcf"
cp "$work/cards/a.vcf" "$work/cards/b.vcf"
"$scan" contacts --vcards "$work/cards" --mode name | grep -q "a.vcf\|b.vcf\|Jane" || fail "contacts"
"$scan" mail --maildir "$work/mail" --mode subject >/dev/null || fail "mail"
TMPDIR=$work/tmp "$scan" junk --category 4 >/dev/null || fail "junk"
echo "check-install: ok"
