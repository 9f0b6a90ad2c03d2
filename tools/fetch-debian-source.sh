#!/usr/bin/env bash
# Fetches a library's source for the web page's build: Debian's source package SOURCE (giflib,
# libpng1.6, zlib), of the version of the -dev package DEV installed here when the archive
# still has it, unpacked with Debian's patches into DEST. The page then encodes with the
# same code as the native program, which links Debian's build of that source. apt runs with a source list, package lists and a cache of
# its own in a scratch directory (the machine's deb sources, read as deb-src), so the
# machine's apt setup is left as it was. A download that fails is tried again (three
# times, then the whole fetch once more after a pause); a source that has no deb-src
# lists (a third-party archive) is passed over. Needs the network to the machine's Debian
# archive, apt-get and dpkg-source (dpkg-dev).
# Usage: tools/fetch-debian-source.sh SOURCE DEV DEST
set -euo pipefail
source=$1
dev=$2
dest=$3
say() { echo "fetch-debian-source.sh: $*" >&2; }
for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null || {
    say "$tool is missing (tools/install-deps.sh installs it)"
    exit 1
  }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/plotwhisk-$source.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial" "$scratch/parts"

# The machine's sources, as source sources: one-line lists and deb822 files.
: >"$scratch/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$list" >>"$scratch/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$scratch/parts/$(basename "$sources")"
done
apt=(apt-get -q -o "Dir::Etc::SourceList=$scratch/sources.list"
  -o "Dir::Etc::SourceParts=$scratch/parts" -o "Dir::State::Lists=$scratch/lists"
  -o "Dir::Cache=$scratch/cache" -o "APT::Sandbox::User=$(id -un)" -o "Acquire::Retries=3")
version=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)

# One try: the lists, then the source of the installed version, else the newest. The
# lists' errors are only shown when no source came: a source without deb-src lists fails
# the update but not the fetch.
fetch() {
  rm -rf "$scratch/unpack"
  mkdir "$scratch/unpack"
  "${apt[@]}" update >"$scratch/update.log" 2>&1 || true
  if [ -n "$version" ]; then
    (cd "$scratch/unpack" && "${apt[@]}" source "$source=$version" >"$scratch/source.log" 2>&1) &&
      return 0
    say "$source $version's source is not to be had; fetching the newest"
  fi
  (cd "$scratch/unpack" && "${apt[@]}" source "$source" >"$scratch/source.log" 2>&1)
}
if ! fetch; then
  say "no $source source; trying again in 10 seconds"
  sleep 10
  fetch || {
    cat "$scratch/update.log" "$scratch/source.log" >&2
    say "cannot fetch Debian's $source source package: the page's build needs it (the native build does not)"
    exit 1
  }
fi
unpacked=$(find "$scratch/unpack" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -n "$unpacked" ] || {
  say "no $source source unpacked"
  exit 1
}
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$unpacked" "$dest"
echo "$source source: $(basename "$(ls "$scratch"/unpack/*.dsc)" .dsc) in $dest"
