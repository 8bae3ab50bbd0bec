#!/usr/bin/env bash
# Synthesizes the client's notification sounds with sox: short, soft sine chimes with a quick
# attack and a gentle fade, 22.05 kHz mono 16-bit PCM (plays everywhere PlaySound does).
#   make-sounds.sh OUTPUT-FOLDER
set -euo pipefail
out=${1:?usage: make-sounds.sh OUTPUT-FOLDER}
mkdir -p "$out"

# note FILE SECONDS FREQUENCY...: one tone per frequency, played one after another.
note() {
  local file=$1 seconds=$2; shift 2
  local parts=() i=0
  for f in "$@"; do
    parts+=("$out/.part$i.wav")
    sox -q -n -r 22050 -c 1 -b 16 "$out/.part$i.wav" synth "$seconds" sine "$f" fade q 0.01 "$seconds" 0.08 vol 0.35
    i=$((i + 1))
  done
  if ((${#parts[@]} == 1)); then mv "${parts[0]}" "$out/$file"; else sox -q "${parts[@]}" "$out/$file"; rm -f "${parts[@]}"; fi
}

note 2.wav 0.14 784 1047           # a worker took a task: rising G5-C6
note 3.wav 0.10 523 659 784        # a task moved on: C5-E5-G5 arpeggio
note 4.wav 0.12 880                # a worker's chat text: single soft A5
note 6.wav 0.12 659 523            # installer finished: E5-C5
note 7.wav 0.09 988 988            # a chat notice: double B5 tick
# a buzz sent to the worker: a short low tremolo
sox -q -n -r 22050 -c 1 -b 16 "$out/8.wav" synth 0.35 sine 220 tremolo 18 90 fade q 0.01 0.35 0.1 vol 0.4
