#!/usr/bin/env bash
# Headless with both streams on pipes to another program that answers the prompt: the
# prompt must reach the other end before the program waits for the next line, even
# though standard output is buffered; everything written comes through, and "exit" ends
# the run with status 0.
set -euo pipefail
python3 "$(dirname "$0")/lib/pipe_dialogue.py" 5 "$1" --headless
echo "PASS: headless prompts reach a pipe"
