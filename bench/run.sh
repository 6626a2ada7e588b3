#!/usr/bin/env bash
# Builds the benchmarks, runs them all and prints one table: every figure next to its target.
# Usage: bench/run.sh [--build-dir DIR] [--play-seconds N]
#   DIR defaults to build (the tree scripts/setup.sh makes); the raw results stay in
#   DIR/bench-results/ (one CSV per benchmark program). N: how long each `resort play` runs for
#   the memory and CPU figures (default 20 s; a new game, then the stress resort; it opens a
#   window, under xvfb-run when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
play_seconds=20
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift ;;
    --play-seconds) play_seconds="$2"; shift ;;
    -h|--help) sed -n 2,6p "$0"; exit 0 ;;
    *) echo "bench/run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

programs=(bench_frame bench_sim bench_agents bench_events bench_startup bench_store bench_render)
cmake -S . -B "$build_dir" -G Ninja -DRESORT_BENCH=ON >/dev/null
cmake --build "$build_dir" -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target resort "${programs[@]}" >/dev/null

out="$build_dir/bench-results"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
for p in "${programs[@]}"; do
  echo "running $p ..." >&2
  SDL_VIDEODRIVER=dummy "$build_dir/bin/$p" --benchmark_format=csv >"$out/$p.csv" 2>"$out/$p.log" || {
    echo "bench/run.sh: $p failed, see $out/$p.log" >&2
    exit 1
  }
done

# The windowed game: its peak resident size, and the CPU it takes (its own process only, not the
# X server's) between 2 s after the start and the end, as a share of one core.
# play_run <name> <args...>: writes $out/<name>_peak_kb.txt and $out/<name>_cpu.txt.
play_run() {
  local name=$1
  shift
  echo "running resort play $* for ${play_seconds}s ..." >&2
  local play=("$build_dir/bin/resort" --store :memory: play --window-file "" --quit-after "$play_seconds" "$@")
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    play=(xvfb-run -a -s "-screen 0 1280x1024x24" "${play[@]}")
  elif [ -z "${DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER=dummy
  fi
  "${play[@]}" >"$out/$name.log" 2>&1 &
  launcher=$!
  local hz peak_kb=0 pid="" t0="" c0="" t1="" c1=""
  hz=$(getconf CLK_TCK)
  while kill -0 "$launcher" 2>/dev/null; do
    if [ -z "$pid" ]; then
      for status in /proc/[0-9]*/status; do
        grep -q '^Name:[[:space:]]*resort$' "$status" 2>/dev/null || continue
        p=${status#/proc/}
        p=${p%/status}
        descends "$p" && pid=$p
      done
    fi
    if [ -n "$pid" ] && [ -r "/proc/$pid/stat" ]; then
      kb=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      if [ -n "$kb" ] && [ "$kb" -gt "$peak_kb" ]; then peak_kb=$kb; fi
      # utime + stime (fields 14 and 15, after the command name in parentheses)
      cpu=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | awk '{print $12 + $13}' || true)
      now=$(date +%s.%N)
      if [ -n "$cpu" ]; then
        age=$(awk -v s="$(awk '{print $22}' "/proc/$pid/stat" 2>/dev/null || echo 0)" -v hz="$hz" -v up="$(awk '{print $1}' /proc/uptime)" 'BEGIN {print up - s / hz}')
        if [ -z "$t0" ] && awk -v a="$age" 'BEGIN {exit !(a >= 2)}'; then t0=$now; c0=$cpu; fi
        t1=$now
        c1=$cpu
      fi
    fi
    sleep 0.2
  done
  wait "$launcher" || echo "bench/run.sh: resort play $* ended with an error, see $out/$name.log" >&2
  echo "$peak_kb" >"$out/${name}_peak_kb.txt"
  awk -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v hz="$hz" \
    'BEGIN { if (t0 == "" || t1 <= t0) print -1; else printf "%.4f\n", (c1 - c0) / hz / (t1 - t0) }' >"$out/${name}_cpu.txt"
}
# descends <pid>: whether the process runs below the launcher (the game may run under xvfb-run).
descends() {
  local p=$1
  while [ -n "$p" ] && [ "$p" -gt 1 ]; do
    [ "$p" = "$launcher" ] && return 0
    p=$(awk '/^PPid:/ {print $2}' /proc/"$p"/status 2>/dev/null || true)
  done
  return 1
}
play_run play
play_run play_stress --preset max

# value <program> <benchmark name> <column>: one field of one row of a program's CSV.
value() {
  awk -F, -v name="\"$2\"" -v col="$3" '
    NR == 1 || /^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); idx[h] = i }; next }
    $1 == name { print $(idx[col]); exit }' "$out/$1.csv"
}

awk -v frame_us="$(value bench_frame BM_BusyResortFrame real_time)" \
    -v frame_share="$(value bench_frame BM_BusyResortFrame frame_budget_share)" \
    -v sim_new="$(value bench_sim BM_SimNewGame/iterations:1 game_s_per_wall_s)" \
    -v sim_stress="$(value bench_sim BM_SimStress/iterations:1 game_s_per_wall_s)" \
    -v sim_hud="$(value bench_sim BM_SimStressHud/iterations:1 game_s_per_wall_s)" \
    -v agents_stress="$(value bench_sim BM_SimStress/iterations:1 live_agents)" \
    -v a10="$(value bench_agents BM_CrowdFrame/10/min_time:2.000 per_agent)" \
    -v a100="$(value bench_agents BM_CrowdFrame/100/min_time:2.000 per_agent)" \
    -v a1000="$(value bench_agents BM_CrowdFrame/1000/min_time:2.000 per_agent)" \
    -v a5000="$(value bench_agents BM_CrowdFrame/5000/min_time:2.000 per_agent)" \
    -v n10="$(value bench_agents BM_CrowdFrame/10/min_time:2.000 agents)" \
    -v n100="$(value bench_agents BM_CrowdFrame/100/min_time:2.000 agents)" \
    -v n1000="$(value bench_agents BM_CrowdFrame/1000/min_time:2.000 agents)" \
    -v n5000="$(value bench_agents BM_CrowdFrame/5000/min_time:2.000 agents)" \
    -v e10="$(value bench_events BM_EventSend/10 real_time)" \
    -v e100="$(value bench_events BM_EventSend/100 real_time)" \
    -v e1000="$(value bench_events BM_EventSend/1000 real_time)" \
    -v start_ms="$(value bench_startup BM_StartupToFirstFrame/min_time:2.000 real_time)" \
    -v check_ms="$(value bench_startup BM_ContentCheck real_time)" \
    -v wr_int="$(value bench_store BM_StoreWriteInt/real_time per_second)" \
    -v wr_money="$(value bench_store BM_StoreWriteMoney/real_time per_second)" \
    -v rd_int="$(value bench_store BM_StoreReadInt/real_time per_second)" \
    -v rd_money="$(value bench_store BM_StoreReadMoney/real_time per_second)" \
    -v render_ms="$(value bench_render BM_RenderFrame/min_time:2.000 real_time)" \
    -v render_agents="$(value bench_render BM_RenderFrame/min_time:2.000 live_agents)" \
    -v render_share="$(value bench_render BM_RenderFrame/min_time:2.000 repainted_share)" \
    -v moving_share="$(value bench_render BM_RenderFrameAgentsMove/min_time:2.000 repainted_share)" \
    -v full_ms="$(value bench_render BM_RenderFrameFull/min_time:2.000 real_time)" \
    -v moving_ms="$(value bench_render BM_RenderFrameAgentsMove/min_time:2.000 real_time)" \
    -v crowd_ms="$(value bench_render BM_RenderFrameCrowd/min_time:2.000 real_time)" \
    -v crowd_agents="$(value bench_render BM_RenderFrameCrowd/min_time:2.000 live_agents)" \
    -v play_mb="$(awk '{printf "%.1f", $1 / 1024}' "$out/play_peak_kb.txt")" \
    -v play_cpu="$(cat "$out/play_cpu.txt")" \
    -v stress_cpu="$(cat "$out/play_stress_cpu.txt")" \
    -v play_s="$play_seconds" '
function row(what, figure, target, holds) { printf "| %-44s | %-38s | %-22s | %-5s |\n", what, figure, target, holds }
function yes(ok) { return ok ? "yes" : "NO" }
BEGIN {
  printf "| %-44s | %-38s | %-22s | %-5s |\n", "measurement", "figure", "target", "holds"
  printf "|%s|%s|%s|%s|\n", "----------------------------------------------", "----------------------------------------", "------------------------", "-------"
  row("frame step, stress resort", sprintf("%.3f ms = %.2f %% of a 60 fps frame", frame_us / 1000, frame_share * 100), "<= 2 % (0.33 ms)", yes(frame_share <= 0.02))
  row("live agents in the stress resort", sprintf("%d after 10 game minutes", agents_stress), "-", "-")
  row("resort sim speed-up, new game", sprintf("%.0fx (game s per wall s)", sim_new), "-", "-")
  row("resort sim speed-up, stress preset", sprintf("%.0fx", sim_stress), ">= 300x", yes(sim_stress >= 300))
  row("  the same with the HUD open", sprintf("%.0fx", sim_hud), ">= 300x", yes(sim_hud >= 300))
  row("frame step per agent, +10 guests", sprintf("%.2f us (%d agents)", a10 * 1e6, n10), "-", "-")
  row("frame step per agent, +100 guests", sprintf("%.2f us (%d agents)", a100 * 1e6, n100), "flat 100 .. 5000", "-")
  row("frame step per agent, +1000 guests", sprintf("%.2f us (%d agents)", a1000 * 1e6, n1000), "flat 100 .. 5000", "-")
  row("frame step per agent, +5000 guests", sprintf("%.2f us (%d agents)", a5000 * 1e6, n5000), "flat 100 .. 5000", "-")
  row("  per-agent cost 5000 / 100", sprintf("%.2fx", a5000 / a100), "<= 1.5x (no quadratic)", yes(a5000 / a100 <= 1.5))
  row("event send, 10 subscribers", sprintf("%.3f us", e10), "-", "-")
  row("event send, 100 subscribers", sprintf("%.3f us", e100), "-", "-")
  row("event send, 1000 subscribers", sprintf("%.3f us (%.1f ns each)", e1000, e1000 * 1000 / 1000), "-", "-")
  row("start-up to the first frame, headless", sprintf("%.1f ms (content check %.1f ms)", start_ms, check_ms), "< 200 ms", yes(start_ms < 200))
  row("store writes per second (file, synced)", sprintf("%.0f int, %.0f money", wr_int, wr_money), "-", "-")
  row("store reads per second", sprintf("%.2fM int, %.2fM money", rd_int / 1e6, rd_money / 1e6), "-", "-")
  row("rendered frame 540 x 960, stress resort", sprintf("%.2f ms (%d agents, %.1f %% repainted)", render_ms, render_agents, render_share * 100), "<= 2.5 ms", yes(render_ms <= 2.5))
  row("  the same drawn in full (no kept picture)", sprintf("%.2f ms", full_ms), "-", "-")
  row("  kept picture, only the agents move", sprintf("%.2f ms (%.1f %% repainted)", moving_ms, moving_share * 100), "<= 2.5 ms", yes(moving_ms <= 2.5))
  row("rendered frame, 1,000 more guests on the map", sprintf("%.2f ms (%d agents)", crowd_ms, crowd_agents), "<= 8 ms", yes(crowd_ms <= 8))
  row(sprintf("CPU of resort play, new game (%s s)", play_s), sprintf("%.0f %% of a core", play_cpu * 100), "<= 25 %", yes(play_cpu >= 0 && play_cpu <= 0.25))
  row(sprintf("CPU of resort play, stress resort (%s s)", play_s), sprintf("%.0f %% of a core", stress_cpu * 100), "-", "-")
  row(sprintf("peak memory of resort play (%s s)", play_s), sprintf("%s MB", play_mb), "< 150 MB", yes(play_mb > 0 && play_mb < 150))
}'
