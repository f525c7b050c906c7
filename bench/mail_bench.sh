#!/usr/bin/env bash
# Content mode of `kelvane-scan mail` over a generated Maildir, against
# md5sum over the same files; wall time and peak memory of each (one run,
# after one warm-up read so both meet a warm page cache).
# Usage: bench/mail_bench.sh [COUNT]   (default 50000; build/ must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-50000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 bench/make_maildir.py "$work/Maildir" "$count"
find "$work/Maildir/cur" -type f -exec cat {} + >/dev/null
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" KELVANE_HOME="$work/k"
mkdir -p "$work/k"
echo "messages: $count ($(du -sh "$work/Maildir" | cut -f1))"
/usr/bin/time -f "md5sum: %e s, peak %M KB" \
  sh -c "find '$work/Maildir/cur' -type f -print0 | xargs -0 md5sum >/dev/null"
/usr/bin/time -f "kelvane-scan mail --mode content: %e s, peak %M KB" \
  build/src/kelvane-scan mail --maildir "$work/Maildir" --mode content >"$work/out.txt"
echo "groups: $(grep -c '^\[' "$work/out.txt" || true)"
