#!/usr/bin/env bash
# The per-agent frame step counted by callgrind: instructions (and, with --cache-sim, data misses
# of the first level and of a 1 MB last level) per agent and frame with 100 and with 5,000 extra
# guests, and their ratio. Unlike the timed figures these do not move with the machine's load.
# The last level is simulated at the size of one core's own cache (not the shared one), as on a
# loaded machine where other processes take the shared cache.
# Usage: bench/callgrind_agents.sh [--build-dir DIR] [--frames N] [--cache-sim]
#   DIR defaults to build; N frames are counted per crowd (default 60); the callgrind files stay
#   in DIR/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
frames=60
cache=no
cache_opts=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift ;;
    --frames) frames="$2"; shift ;;
    --cache-sim) cache=yes; cache_opts=(--LL=1048576,16,64) ;;
    -h|--help) sed -n 2,7p "$0"; exit 0 ;;
    *) echo "bench/callgrind_agents.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
command -v valgrind >/dev/null || { echo "bench/callgrind_agents.sh: valgrind is not installed" >&2; exit 2; }
[ -x "$build_dir/bin/bench_agents" ] || { echo "bench/callgrind_agents.sh: build bench_agents first" >&2; exit 2; }

out="$build_dir/bench-results"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
# count <crowd>: prints "agents Ir D1mr DLmr" for the counted frames.
count() {
  local n=$1 file="$out/callgrind.agents.$1"
  echo "counting $frames frames with $n extra guests under callgrind ..." >&2
  valgrind --tool=callgrind --instr-atstart=no --cache-sim="$cache" ${cache_opts[@]+"${cache_opts[@]}"} --callgrind-out-file="$file" \
    "$build_dir/bin/bench_agents" --frames="$frames" --benchmark_filter="BM_CrowdFrame/$n/" \
    --benchmark_format=csv >"$file.csv" 2>"$file.log"
  local agents
  agents=$(awk -F, 'NR > 1 && /BM_CrowdFrame/ { print $(NF - 1); exit }' "$file.csv")
  awk -v agents="$agents" '
    /^events:/ { for (i = 2; i <= NF; i++) idx[$i] = i - 1 }
    /^(totals|summary):/ { for (i = 2; i <= NF; i++) t[i - 1] = $i }
    END { d1 = ("D1mr" in idx) ? t[idx["D1mr"]] + t[idx["D1mw"]] : -1
          ll = ("DLmr" in idx) ? t[idx["DLmr"]] + t[idx["DLmw"]] : -1
          print agents, t[idx["Ir"]], d1, ll }' "$file"
}
read -r n1 ir1 d1a ll1 < <(count 100)
read -r n2 ir2 d1b ll2 < <(count 5000)
awk -v f="$frames" -v n1="$n1" -v ir1="$ir1" -v d1a="$d1a" -v ll1="$ll1" \
    -v n2="$n2" -v ir2="$ir2" -v d1b="$d1b" -v ll2="$ll2" '
function row(what, a, b) { printf "| %-34s | %12.1f | %12.1f | %6.2fx |\n", what, a, b, b / a }
BEGIN {
  printf "| %-34s | %12s | %12s | %7s |\n", "per agent and frame (callgrind)", "+100 (" n1 ")", "+5000 (" n2 ")", "ratio"
  printf "|%s|%s|%s|%s|\n", "------------------------------------", "--------------", "--------------", "---------"
  row("instructions", ir1 / (f * n1), ir2 / (f * n2))
  if (d1a >= 0) row("first-level data misses", d1a / (f * n1), d1b / (f * n2))
  if (ll1 >= 0) row("data misses beyond 1 MB", ll1 / (f * n1), ll2 / (f * n2))
}'
