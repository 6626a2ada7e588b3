#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer with clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for a while, seeded with the shipped content and with every
# input kept in fuzz/regressions/<target>/.
#
# Usage: fuzz/run.sh [--seconds N] [--jobs N] [target ...]
#   targets: tables assets store_values formats (default: all), N seconds each (default 60).
# A finding stops the script: the input is in build-fuzz/crashes/<target>/. Once the fault is
# fixed, copy the input into fuzz/regressions/<target>/; the test suite replays that folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    -h|--help) sed -n 2,10p "$0"; exit 0 ;;
    tables|assets|store_values|formats) targets+=("$1") ;;
    *) echo "fuzz/run.sh: unknown option or target $1" >&2; exit 2 ;;
  esac
  shift
done
[ ${#targets[@]} -gt 0 ] || targets=(tables assets store_values formats)

out=build-fuzz
cmake -S fuzz -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Seeds: every shipped file of the kind a target reads, behind the byte that picks the reader.
seed() {  # seed <target> <selector byte, octal> <file>
  local dir="$out/corpus/$1"
  mkdir -p "$dir"
  { printf "\\$2"; cat "$3"; } > "$dir/seed-$2-$(basename "$3")"
}
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/crashes/$t" "fuzz/regressions/$t"
  case "$t" in
    tables)
      i=0
      for name in Building BuildingItem StudyItem StudyUI Task KivPay Staff Localization; do
        seed tables "$(printf '%03o' $i)" "content/JsonData/$name.json"
        seed tables "$(printf '%03o' $((i + 128)))" "content/JsonData/$name.json"
        i=$((i + 1))
      done
      for f in content/Configs/*.json; do seed tables 010 "$f"; done ;;
    assets)
      for f in content/Scenes/*.json; do [ -e "$f" ] && seed assets 000 "$f"; done
      for f in content/Prefabs/*.json; do [ -e "$f" ] && seed assets 001 "$f"; done
      for f in content/Trees/*.json; do [ -e "$f" ] && seed assets 002 "$f"; done
      for f in content/Layouts/*.json; do [ -e "$f" ] && seed assets 003 "$f"; done ;;
    store_values)
      printf '\000%s' 2000 > "$out/corpus/$t/money"
      printf '\001%s' 46023.5 > "$out/corpus/$t/date"
      printf '\002%s' '{"Data":[{"ID":"前厅Ⅰ","StudyID":1,"Price":100,"BuildTime":60,"Dependy":[{"Type":1,"ID":"x","Target":0}],"BuildingID":["前厅"],"Value":5}]}' > "$out/corpus/$t/study"
      printf '\003%s' '{"ItemList":[1,2,3],"keys":["a"],"values":[1]}' > "$out/corpus/$t/spin"
      seed store_values 004 content/JsonData/KivPay.json ;;
    formats)
      head -c 64 /dev/zero > "$out/corpus/$t/zero" ;;
  esac
  echo "== fuzz_$t for ${seconds}s"
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
  if ! "$out/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=200000 \
       ${parallel[@]+"${parallel[@]}"} -print_final_stats=1 -dict=fuzz/json.dict \
       -artifact_prefix="$out/crashes/$t/" "$out/corpus/$t" "fuzz/regressions/$t"; then
    echo "fuzz/run.sh: fuzz_$t found a fault; the input is in $out/crashes/$t/" >&2
    exit 1
  fi
done
echo "fuzz/run.sh: no findings"
