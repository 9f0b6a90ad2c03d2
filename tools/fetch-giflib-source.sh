#!/usr/bin/env bash
# Fetches giflib's source for the web page's build: Debian's source package, of the
# version of libgif-dev installed here when the archive still has it, unpacked with
# Debian's patches into DEST. apt runs with a source list, package lists and a cache of
# its own in a scratch directory (the machine's deb sources, read as deb-src), so the
# machine's apt setup is left as it was. Needs the network, apt-get and dpkg-source.
# Usage: tools/fetch-giflib-source.sh DEST
set -euo pipefail
dest=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/plotwhisk-giflib.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial" "$scratch/parts" \
  "$scratch/unpack"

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
  -o "Dir::Cache=$scratch/cache" -o "APT::Sandbox::User=$(id -un)")
"${apt[@]}" update >"$scratch/update.log" 2>&1 || {
  cat "$scratch/update.log" >&2
  exit 1
}
version=$(dpkg-query -W -f='${Version}' libgif-dev 2>/dev/null || true)
cd "$scratch/unpack"
if [ -z "$version" ] || ! "${apt[@]}" source "giflib=$version" >../source.log 2>&1; then
  "${apt[@]}" source giflib >../source.log 2>&1 || {
    cat ../source.log >&2
    exit 1
  }
fi
unpacked=$(find . -maxdepth 1 -type d -name 'giflib-*' | head -1)
[ -n "$unpacked" ] && [ -f "$unpacked/gif_lib.h" ] || {
  echo "fetch-giflib-source.sh: no giflib source unpacked" >&2
  exit 1
}
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$unpacked" "$dest"
echo "giflib source: $(basename "$(ls ./*.dsc)" .dsc) in $dest"
