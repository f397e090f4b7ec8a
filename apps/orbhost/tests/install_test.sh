#!/usr/bin/env bash
# Installs the build into a temporary prefix outside the tree and runs the installed binary as a
# user does, from a folder outside the tree with PATH pointing at the prefix's bin/: the demo, a
# new game's content and the demo on it each exit 0; that game packed and served by `orbhost serve`
# boots under `orbhost run --server` with the built-in scene, with the game's own (--game) and
# with the game's resources shipped beside the binary; `orbhost test` runs its tests; a copy of
# the binary without its share/ folder fails saying where it looked and what to give.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$2 source=$3
tmp=$(mktemp -d /tmp/orbhost-install-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
# Runs a command with its output kept; shown when it fails.
ran() {
  local log=$tmp/last.log
  if ! "$@" >"$log" 2>&1 </dev/null; then cat "$log"; fail "'$*' failed"; fi
}

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install failed"; }
[ -x "$prefix/bin/orbhost" ] || fail "no $prefix/bin/orbhost"
for folder in builtin demo starter testing lua; do
  [ -d "$prefix/share/orbhost/$folder" ] || fail "no $prefix/share/orbhost/$folder"
done

mkdir "$tmp/work"
cd "$tmp/work"
export PATH="$prefix/bin:$PATH"
[ "$(command -v orbhost)" = "$prefix/bin/orbhost" ] || fail "orbhost on PATH is $(command -v orbhost)"
ran orbhost demo --virtual-time
ran orbhost new game
[ -f game/README.md ] || fail "orbhost new wrote no game/README.md"
grep -qF "$prefix/share/orbhost/lua" game/.luarc.json || fail "game/.luarc.json does not name the installed annotation files"
[ -f "$prefix/share/orbhost/lua/classes.lua" ] || fail "no $prefix/share/orbhost/lua/classes.lua"
ran orbhost demo --content game --virtual-time
ran orbhost test game

# The game's groups packed and served; the client launches the game's plugin from what it downloads.
ran orbhost pack game/bundles -o served/Bundles
ran orbhost pack game/plugins --manifest LuaPlugins -o served/LuaPlugins
orbhost serve --content served --account-port 0 >"$tmp/serve.log" 2>&1 </dev/zero &
serve_pid=$!
trap 'kill $serve_pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^account server: *\(http[^ ]*\).*/\1/p' "$tmp/serve.log")
  [ -n "$url" ] && break
  kill -0 $serve_pid 2>/dev/null || { cat "$tmp/serve.log"; fail "orbhost serve ended"; }
  sleep 0.1
done
[ -n "$url" ] || { cat "$tmp/serve.log"; fail "orbhost serve announced no account server"; }
ran orbhost run --server "$url" --data-root data-stock --virtual-time
grep -qF "game finished loading" "$tmp/last.log" || { cat "$tmp/last.log"; fail "run --server did not finish"; }
ran orbhost run --game game --server "$url" --data-root data-own --virtual-time
# A game's resources shipped beside the binary are used without --game: here a scene whose list
# names a plugin the server lacks, so the run ends naming it.
cp -r game/builtin "$prefix/share/orbhost/game"
sed -i 's/"game"/"nosuch"/' "$prefix/share/orbhost/game/Scenes/Game.json"
code=0
orbhost run --server "$url" --data-root data-shipped --virtual-time >"$tmp/shipped.log" 2>&1 </dev/null || code=$?
[ "$code" = 1 ] && grep -qF "nosuch" "$tmp/shipped.log" || { cat "$tmp/shipped.log"; fail "the shipped game's scene was not used"; }
rm -rf "$prefix/share/orbhost/game"
kill $serve_pid

# The binary alone: each command that needs a shipped folder names the places and the option.
mkdir lonely
cp "$prefix/bin/orbhost" lonely/
expect_refusal() {
  local needle=$1; shift
  local code=0
  lonely/orbhost "$@" >"$tmp/refused.log" 2>&1 </dev/null || code=$?
  [ "$code" = 1 ] || { cat "$tmp/refused.log"; fail "lonely/orbhost $* exited $code, not 1"; }
  for text in "$tmp/work/share/orbhost/" "$needle"; do
    grep -qF -- "$text" "$tmp/refused.log" || { cat "$tmp/refused.log"; fail "lonely/orbhost $*: no '$text' in its message"; }
  done
}
expect_refusal "--content DIR" demo --virtual-time
expect_refusal "--resources DIR" demo --content game --virtual-time
expect_refusal "--resources DIR" run --server http://127.0.0.1:9/ --virtual-time
expect_refusal "cmake --install" new other
echo "install test: passed ($prefix)"
