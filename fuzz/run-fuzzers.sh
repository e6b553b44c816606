#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz over its seeds (committed under fuzz/seeds/, plus the
# shipped tables), then mutates them.
#   fuzz/run-fuzzers.sh smoke        a fixed number of runs from a fixed seed: the same inputs
#                                    every time, so a failure in the suite can be replayed
#   fuzz/run-fuzzers.sh SECONDS      each target for that long from a random seed; the corpus
#                                    grows under build/fuzz/corpus/
# A crash leaves its input in build/fuzz/crashes/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-smoke}"
bin=build/fuzz/bin
content=data/_Project/Resources/Story
if [ ! -x "$bin/fuzz_story_table" ]; then
  echo "the fuzz targets are not built (make fuzz-build)" >&2
  exit 77
fi
mkdir -p build/fuzz/crashes

declare -A seeds=(
  [fuzz_story_table]="story_table:$content/Story.json"
  [fuzz_language_table]="language_table:$content/Multilingualism.json"
  [fuzz_replay]="replay:"
  [fuzz_play_story]="play_story:"
  [fuzz_chat_answer]="chat_answer:"
)
# Playing a story is slow beside parsing a table: fewer runs, same seed.
declare -A smoke_runs=([fuzz_story_table]=4000 [fuzz_language_table]=4000 [fuzz_replay]=20000 [fuzz_play_story]=300 [fuzz_chat_answer]=20000)

failed=0
for target in fuzz_story_table fuzz_language_table fuzz_replay fuzz_play_story fuzz_chat_answer; do
  IFS=: read -r folder shipped <<<"${seeds[$target]}"
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  cp fuzz/seeds/"$folder"/* "$corpus"/
  [ -n "$shipped" ] && cp "$shipped" "$corpus"/shipped.json
  options=(-artifact_prefix=build/fuzz/crashes/"$target"- -timeout=60 -rss_limit_mb=4096 -print_final_stats=0)
  if [ "$mode" = smoke ]; then
    # Mutations go to a scratch folder so that the suite's inputs stay the same from run to run.
    scratch=$(mktemp -d)
    options+=(-seed=1 -runs="${smoke_runs[$target]}" "$scratch" "$corpus")
  else
    scratch=""
    options+=(-max_total_time="$mode" "$corpus")
  fi
  echo "== $target"
  if ! "$bin/$target" "${options[@]}" 2>build/fuzz/"$target".log; then
    echo "$target failed; its log: build/fuzz/$target.log" >&2
    tail -n 30 build/fuzz/"$target".log >&2
    failed=1
  else
    grep -aE '^#[0-9]+.*DONE|^Done' build/fuzz/"$target".log | tail -n 1 || true
  fi
  [ -n "$scratch" ] && rm -rf "$scratch"
done
exit $failed
