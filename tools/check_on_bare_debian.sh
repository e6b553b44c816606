#!/usr/bin/env bash
# Proves, on a Debian that has nothing of ours, the two promises the README makes about one:
#
#   tools/check_on_bare_debian.sh package  [ROOTS_DIR]   the package of `make package` installs
#       with apt and its launcher starts the game: the launcher's Exec line headless with a
#       screenshot in each language, in a window under Xvfb, and `storytool lint`;
#   tools/check_on_bare_debian.sh make-test [ROOTS_DIR]   with make, git, ca-certificates and
#       sudo there, a clone of this branch passes `make test` as a user with sudo rights;
#   tools/check_on_bare_debian.sh tar [ROOTS_DIR]   the tar archive of `make package`, unpacked by
#       a user into a folder of theirs on a Debian that has only the base libraries
#       (packaging/archive/base-libraries.txt: the C library, GL, the X11 and Wayland clients, the
#       sound system, D-Bus, and what their packages pull), runs headless in each language, in a
#       window (on an Xvfb of this machine's: an X server in the root would bring libraries of its
#       own), and `storytool lint`; its install-launcher.sh writes a launcher that
#       desktop-file-validate (this machine's) accepts and that starts the game, and
#       remove-launcher.sh takes it away.
#
# Each builds a fresh minimal Debian (debootstrap --variant=minbase, this machine's release) in
# ROOTS_DIR (default /work/bare-roots), runs in it with chroot as root, and removes it afterwards
# (KEEP_ROOT=1 keeps it). What it downloads is Debian's packages and nothing else: debootstrap's
# and apt's, from MIRROR (default http://deb.debian.org/debian) and its security suite. The
# screenshots and the logs land in build/bare-debian/. Run it as root on a Debian host with
# debootstrap installed (and, for tar, Xvfb, xdotool, xprop and desktop-file-validate); the
# make-test run takes 10 to 20 minutes on 15 cores.
set -euo pipefail

mode=${1:-}
roots=${2:-/work/bare-roots}
source_tree=$(cd "$(dirname "$0")/.." && pwd)
results=$source_tree/build/bare-debian
mirror=${MIRROR:-http://deb.debian.org/debian}
security_mirror=${SECURITY_MIRROR:-${mirror%/debian}/debian-security}
release=$(. /etc/os-release && echo "$VERSION_CODENAME")

case $mode in
  package|make-test|tar) ;;
  *) echo "usage: $0 package|make-test|tar [ROOTS_DIR]" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (debootstrap and chroot need it)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: debootstrap is missing: apt-get install debootstrap" >&2; exit 2; }
if [ "$mode" = package ]; then
  package_file=$(ls "$source_tree"/build/package/storyplayer_*_amd64.deb 2>/dev/null | head -n 1)
  [ -n "$package_file" ] || { echo "$0: no build/package/storyplayer_*_amd64.deb: run make package first" >&2; exit 2; }
fi

if [ "$mode" = tar ]; then
  archive_file=$(ls "$source_tree"/build/package/storyplayer-*-linux-x86_64.tar.gz 2>/dev/null | head -n 1)
  [ -n "$archive_file" ] || { echo "$0: no build/package/storyplayer-*-linux-x86_64.tar.gz: run make package first" >&2; exit 2; }
  for tool in Xvfb xdotool xprop desktop-file-validate; do
    command -v $tool >/dev/null || { echo "$0: $tool is missing: apt-get install xvfb xdotool x11-utils desktop-file-utils" >&2; exit 2; }
  done
fi

root=$roots/$mode
mkdir -p "$roots" "$results"
[ ! -e "$root" ] || { echo "$0: $root exists; remove it (after umount -R of its proc, sys, dev) first" >&2; exit 2; }

unmount_all() {
  # Innermost first; sys is a recursive bind, so it goes with -R. A program of the chroot that is
  # still ending (the X server after xvfb-run) keeps dev busy for a moment.
  for point in tmp/.X11-unix dev/shm dev/pts dev sys proc; do
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
      mountpoint -q "$root/$point" || break
      umount -R "$root/$point" 2>/dev/null || sleep 1
    done
    if mountpoint -q "$root/$point"; then umount -R "$root/$point" || true; fi
  done
}
x_server=
finish() {
  local status=$?
  [ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true
  unmount_all
  if [ "${KEEP_ROOT:-0}" != 1 ] && [ -d "$root" ]; then
    # Never remove a tree that still has something mounted in it.
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
      echo "$0: $root still has mounts; left in place" >&2
    else
      rm -rf "$root"
    fi
  fi
  exit $status
}
trap finish EXIT

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
as_user() { local user=$1; shift; chroot "$root" /bin/su - "$user" -c "$*"; }

echo "== debootstrap $release into $root"
debootstrap --variant=minbase "$release" "$root" "$mirror" > "$results/$mode-debootstrap.log" 2>&1
for point in proc sys dev dev/pts dev/shm; do mkdir -p "$root/$point"; done
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --bind /dev "$root/dev"
mount -t devpts devpts "$root/dev/pts" -o newinstance,ptmxmode=0666
mount -t tmpfs shm "$root/dev/shm"
cat > "$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security_mirror $release-security main
EOF
# An installer names the machine in /etc/hosts; sudo asks for it.
printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' "$(hostname)" > "$root/etc/hosts"
in_root apt-get update -qq

if [ "$mode" = package ]; then
  echo "== apt install $(basename "$package_file") (no recommends: only what it depends on)"
  mkdir -p "$root/tmp/package"
  cp "$package_file" "$root/tmp/package/"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "./tmp/package/$(basename "$package_file")" > "$results/package-install.log" 2>&1
  grep 'newly installed' "$results/package-install.log"
  in_root useradd -m -s /bin/bash player
  launcher=$root/usr/share/applications/org.storyplayer.storyplayer.desktop
  exec_line=$(sed -n 's/^Exec=//p' "$launcher")
  echo "== the launcher's Exec line: $exec_line"
  for language in en_GB ja_JP zh_CN zh_TW; do
    as_user player "LANG=$language.UTF-8 $exec_line --headless --frames 120 --screenshot /tmp/title-$language.png"
    cp "$root/tmp/title-$language.png" "$results/"
  done
  as_user player "LANG=zh_CN.UTF-8 $exec_line --headless --story 1 --chapter 1 --line 5 --frames 400 --screenshot /tmp/story.png"
  cp "$root/tmp/story.png" "$results/"
  as_user player "storytool lint"
  echo "== in a window under Xvfb"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth \
    > "$results/package-xvfb.log" 2>&1
  as_user player "xvfb-run -a -s '-screen 0 1920x1080x24' $exec_line --frames 120 --screenshot /tmp/window.png"
  cp "$root/tmp/window.png" "$results/"
  cp "$root/home/player/.local/state/storyplayer/storyplayer.log" "$results/package-storyplayer.log"
  echo "== passed; screenshots in $results"
elif [ "$mode" = tar ]; then
  # The base system and nothing of the game's: its libraries must come from the archive.
  base_packages="libc6 libgl1 libegl1 libx11-6 libxext6 libxcursor1 libxi6 libxrandr2 libxss1 libxkbcommon0
    libwayland-client0 libwayland-cursor0 libwayland-egl1 libasound2 libpulse0 libdbus-1-3"
  echo "== the base libraries only: $(echo $base_packages)"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $base_packages \
    > "$results/tar-base.log" 2>&1
  grep 'newly installed' "$results/tar-base.log"
  in_root useradd -m -s /bin/bash player
  # A folder with a space in its name, as a player's often has.
  games="/home/player/My Games"
  archive=$(basename "$archive_file")
  unpacked="$games/${archive%.tar.gz}"
  cp "$archive_file" "$root/tmp/"
  echo "== $archive unpacked by the player into $games"
  as_user player "mkdir -p '$games' && tar -xzf '/tmp/$archive' -C '$games'"
  missing=$(in_root ldd "$unpacked/games/storyplayer" "$unpacked/bin/storytool" | grep 'not found' || true)
  [ -z "$missing" ] || { echo "$missing"; echo "== libraries are missing" >&2; exit 1; }
  for language in en_GB ja_JP zh_CN zh_TW; do
    # With no fonts configured on the system (no fonts.conf): the game's own, and a quiet terminal.
    errors=$(as_user player "LANG=$language.UTF-8 '$unpacked/games/storyplayer' --headless --frames 120 --screenshot /tmp/tar-title-$language.png" 2>&1 >/dev/null)
    [ -z "$errors" ] || { echo "$errors"; echo "== the game spoke on the terminal in $language" >&2; exit 1; }
    cp "$root/tmp/tar-title-$language.png" "$results/"
  done
  as_user player "LANG=zh_CN.UTF-8 '$unpacked/games/storyplayer' --headless --story 1 --chapter 1 --line 5 --frames 400 --screenshot /tmp/tar-story.png"
  cp "$root/tmp/tar-story.png" "$results/"
  as_user player "'$unpacked/bin/storytool' lint"

  echo "== the launcher"
  as_user player "'$unpacked/install-launcher.sh'"
  launcher=$root/home/player/.local/share/applications/org.storyplayer.storyplayer.desktop
  desktop-file-validate "$launcher"
  exec_line=$(sed -n 's/^Exec=//p' "$launcher")
  echo "== the launcher's Exec line: $exec_line"
  as_user player "$exec_line --version"

  echo "== in a window on an X server of this machine's"
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  display_file=$results/tar-display
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$display_file" 2> "$results/tar-xvfb.log" &
  x_server=$!
  for attempt in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  display=:$(cat "$display_file")
  as_user player "DISPLAY=$display $exec_line --frames 600 --screenshot /tmp/tar-window.png" &
  game=$!
  # Docks know the window by its class, which is the launcher's name.
  window=$(DISPLAY=$display timeout 60 xdotool search --sync --classname '^org\.storyplayer\.storyplayer$' | head -n 1) ||
    { echo "== no window of the class org.storyplayer.storyplayer came" >&2; exit 1; }
  DISPLAY=$display xprop -id "$window" WM_CLASS
  wait $game
  cp "$root/tmp/tar-window.png" "$results/"
  cp "$root/home/player/.local/state/storyplayer/storyplayer.log" "$results/tar-storyplayer.log"

  as_user player "'$unpacked/remove-launcher.sh'"
  [ ! -e "$launcher" ] || { echo "== remove-launcher.sh left $launcher" >&2; exit 1; }
  echo "== passed; screenshots in $results"
else
  echo "== make, git, ca-certificates, sudo; a user with sudo rights"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    make git ca-certificates sudo > "$results/make-test-base.log" 2>&1
  in_root useradd -m -s /bin/bash -G sudo developer
  # A background run has no one to type the password.
  echo 'developer ALL=(ALL) NOPASSWD:ALL' > "$root/etc/sudoers.d/developer"
  chmod 440 "$root/etc/sudoers.d/developer"
  branch=$(git -C "$source_tree" rev-parse --abbrev-ref HEAD)
  git -C "$source_tree" bundle create "$root/tmp/storyplayer.bundle" "$branch" 2>/dev/null
  as_user developer "git clone -q -b $branch /tmp/storyplayer.bundle storyplayer"
  echo "== make test on $branch ($(git -C "$source_tree" rev-parse --short HEAD)); log in $results/make-test.log"
  if ! as_user developer "cd storyplayer && make test" > "$results/make-test.log" 2>&1; then
    tail -n 30 "$results/make-test.log"
    echo "== make test failed" >&2
    exit 1
  fi
  grep 'tests passed' "$results/make-test.log"
  echo "== passed"
fi
