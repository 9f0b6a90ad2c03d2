#!/usr/bin/env bash
# Headless with both streams on pipes to another program that answers the prompt: the
# prompt must reach the other end before the program waits for the next line, even
# though standard output is buffered; everything written comes through, and "exit" ends
# the run with status 0.
set -euo pipefail
APP=$1
python3 - "$APP" <<'PY'
import os, select, subprocess, sys, time

proc = subprocess.Popen([sys.argv[1], "--headless"], stdin=subprocess.PIPE,
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
out = b""

def read_until(marker, count):
    """Reads standard output until `marker` has come `count` times, for at most 5 s."""
    global out
    deadline = time.monotonic() + 5
    while out.count(marker) < count:
        left = deadline - time.monotonic()
        ready, _, _ = select.select([proc.stdout], [], [], max(left, 0))
        if not ready:
            proc.kill()
            sys.exit(f"FAIL: waited 5 s for prompt {count}; got {out!r}")
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            sys.exit(f"FAIL: output ended before prompt {count}; got {out!r}")
        out += chunk

prompt = b"Command> "
read_until(prompt, 1)          # the first prompt, before any input
proc.stdin.write(b"U10\r\n"); proc.stdin.flush()
read_until(prompt, 2)          # the next prompt, while the input stays open
proc.stdin.write(b"exit\r\n"); proc.stdin.close()
rest, err = proc.stdout.read(), proc.stderr.read()
out += rest
status = proc.wait(timeout=5)
blanks = b" " * 24 + b"\r\n"
tail = blanks + b"Command> U10\r\n" + blanks + b"Command> exit\r\n"
if status != 0 or err or not out.endswith(tail):
    sys.exit(f"FAIL: status {status}, stderr {err!r}, output {out!r}")
print("PASS: headless prompts reach a pipe")
PY
