#!/usr/bin/env bash
# The window with both standard streams on pipes to another program that answers the
# prompt: each prompt reaches the other end before the program waits for the next line
# (after the five-second start-up pause for the first), and "exit" ends with status 0.
set -euo pipefail
APP=$1
source "$(dirname "$0")/lib/x11.bash"
start_xvfb
python3 "$E2E_LIB/pipe_dialogue.py" 10 "$APP"
echo "PASS: window prompts reach a pipe"
