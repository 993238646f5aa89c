#!/usr/bin/env bash
# Installs the Debian package where it matters: on a fresh, minimal Debian 12
# root (debootstrap --variant=minbase bookworm), with apt pulling every
# dependency from the archive. The installed program must show its window
# (on an Xvfb display of this machine, reached through its socket), and the
# package must remove cleanly. Prints the time taken, the download and
# installed sizes and the packages apt pulled in.
#
# Slow (a few minutes) and needs root, debootstrap and the network: run on
# demand, not in the test suite.
#
#   tests/packaging/fresh_root_test.sh PACKAGE.deb [MIRROR]
set -euo pipefail
package=$(realpath "$1")
mirror=${2:-http://deb.debian.org/debian}
[ "$(id -u)" = 0 ] || { echo "fresh_root_test: needs root (debootstrap, chroot)" >&2; exit 2; }
for tool in debootstrap Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "fresh_root_test: needs $tool" >&2; exit 2; }
done

work=$(mktemp -d /tmp/tarnwick-fresh-root.XXXXXX)
root=$work/root
mounts=()
cleanup() {
  stop_xvfb_and_program
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/../e2e/xvfb.sh"
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

seconds=$SECONDS
echo "fresh root: debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; fail "debootstrap"; }
echo "fresh root: $(du -sm "$root" | cut -f1) MB, $(in_root dpkg-query -W | wc -l) packages, in $((SECONDS - seconds)) s"

for dir in proc sys dev dev/pts; do
  mount --bind "/$dir" "$root/$dir"
  mounts+=("$root/$dir")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/"
deb=/tmp/$(basename "$package")

seconds=$SECONDS
# shellcheck disable=SC2016  # a dpkg-query format, not a shell expansion
installed() { in_root dpkg-query -W -f '${Package}\n' | sort; }
before=$(installed)
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" \
  >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log"; fail "apt-get install $deb"; }
pulled=$(comm -13 <(echo "$before") <(installed) | tr '\n' ' ')
echo "install: $((SECONDS - seconds)) s; $(grep -E '^Need to get|^After this operation' "$work/install.log" | tr '\n' ' ')"
echo "install: $(wc -w <<<"$pulled") packages pulled: $pulled"
[ -x "$root/usr/bin/tarnwick" ] || fail "no /usr/bin/tarnwick after the install"
in_root man -w tarnwick-trace >/dev/null 2>&1 || [ -e "$root/usr/share/man/man1/tarnwick-trace.1.gz" ] ||
  fail "no manual page for tarnwick-trace"
in_root tarnwick --version || fail "tarnwick --version"

# The window, on a display of this machine: the root sees its socket.
start_xvfb 391 440
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mounts+=("$root/tmp/.X11-unix")
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root DISPLAY="$DISPLAY" tarnwick >"$work/run.log" 2>&1 &
app=$!
if timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" >/dev/null; then
  echo "ok: the installed program shows its window"
else
  cat "$work/run.log"; fail "the installed program showed no window"
fi
kill "$app"; wait "$app" 2>/dev/null || true; app=
[ ! -s "$work/run.log" ] || { echo "the program wrote:"; cat "$work/run.log"; }

in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge tarnwick >"$work/remove.log" 2>&1 ||
  { tail -n 20 "$work/remove.log"; fail "apt-get remove tarnwick"; }
left=$(cd "$root" && find usr -path '*tarnwick*' 2>/dev/null)
[ -z "$left" ] || fail "files left after removing the package: $left"
echo "ok: the package removes cleanly"
