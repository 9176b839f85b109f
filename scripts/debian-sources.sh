# shellcheck shell=bash
# shellcheck disable=SC2154 # work and prefix are the sourcing script's
# Fetching Debian's source packages for the libraries the cross builds (Windows, the browser)
# make themselves. Sourced by scripts/build-windows-libs.sh and scripts/build-web-libs.sh:
#
#   debian_sources_fetch NAME=VERSION...   fetches each package's upstream tarball once
#   debian_sources_tarball NAME            prints the path of its upstream tarball
#   debian_sources_unpack NAME LICENCE     unpacks it into $work/NAME and prints that folder;
#                                          its licence file goes to $prefix/share/licenses/
#   debian_sources_lock FOLDER             waits until no other build of the libraries into
#                                          FOLDER runs, and keeps others waiting until this
#                                          script ends (builds in several clones at once)
#
# The tarballs are kept in ${XDG_CACHE_HOME:-~/.cache}/kelporan/debian-sources/files, fetched
# with apt through a private configuration and state kept beside them, whose deb-src entries
# are derived from this machine's own apt sources; the system's apt setup is never changed.

debian_sources_dir=${XDG_CACHE_HOME:-$HOME/.cache}/kelporan/debian-sources
debian_sources_files=$debian_sources_dir/files

debian_sources_tarball() {
  # The upstream tarball alone: not its signature, not freetype's demo and documentation parts.
  local f
  for f in "$debian_sources_files/$1_"*.orig.tar.*; do
    case $f in *.asc | *-ft2*) continue ;; esac
    if [ -f "$f" ]; then
      echo "$f"
      return
    fi
  done
}

debian_sources_fetch() {
  local s missing=()
  for s in "$@"; do
    [ -n "$(debian_sources_tarball "${s%%=*}")" ] || missing+=("$s")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  command -v apt-get >/dev/null || { echo "debian-sources: apt-get is missing" >&2; return 1; }
  # One fetch at a time: the apt state is shared by every build of every clone.
  mkdir -p "$debian_sources_dir"
  exec 8>"$debian_sources_dir/fetch.lock"
  flock 8

  local apt_dir=$debian_sources_dir/apt f n=0
  mkdir -p "$apt_dir"/{sources.list.d,preferences.d,state/lists/partial,cache/archives/partial} "$debian_sources_files"
  rm -f "$apt_dir"/sources.list.d/*
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/src$n.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    # deb822 stanzas: only those of binary packages become source entries.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >"$apt_dir/sources.list.d/src$n.sources"
  done
  local apt_opts=(
    -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
    -o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
  )
  echo "debian-sources: fetching ${missing[*]}" >&2
  apt-get "${apt_opts[@]}" -qq update >&2
  for s in "${missing[@]}"; do
    # Some packages' Debian patch tarballs are missing from the archive (litehtml's): the
    # upstream tarball is all that is built, so only its absence is a failure.
    (cd "$debian_sources_files" && apt-get "${apt_opts[@]}" -qq source --download-only "$s" >&2) || true
    [ -n "$(debian_sources_tarball "${s%%=*}")" ] ||
      { echo "debian-sources: the source of $s could not be fetched" >&2; return 1; }
  done
  flock -u 8
}

debian_sources_unpack() {
  local dir=$work/$1
  mkdir -p "$dir" "$prefix/share/licenses"
  tar -xf "$(debian_sources_tarball "$1")" -C "$dir" --strip-components=1
  cp "$dir/$2" "$prefix/share/licenses/$1.txt"
  echo "$dir"
}

debian_sources_lock() {
  mkdir -p "$(dirname "$1")"
  exec 9>"$1.lock"
  flock 9
}
