#!/usr/bin/env python3
"""Drives the program through pipes as another program would: waits for the first
prompt, sends one drawing line, waits for the next prompt while the input stays open,
then sends "exit" and checks the end of the output and the exit status.

  pipe_dialogue.py SECONDS PROGRAM [ARGS...]   SECONDS: how long to wait for each prompt
"""
import os
import select
import subprocess
import sys
import time

limit = float(sys.argv[1])
proc = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE)
out = b""


def read_until(marker, count):
    """Reads standard output until `marker` has come `count` times."""
    global out
    deadline = time.monotonic() + limit
    while out.count(marker) < count:
        ready, _, _ = select.select([proc.stdout], [], [], max(deadline - time.monotonic(), 0))
        if not ready:
            proc.kill()
            sys.exit(f"FAIL: waited {limit} s for prompt {count}; got {out!r}")
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            sys.exit(f"FAIL: output ended before prompt {count}; got {out!r}")
        out += chunk


prompt = b"Command> "
read_until(prompt, 1)  # the first prompt, before any input
proc.stdin.write(b"U10\r\n")
proc.stdin.flush()
read_until(prompt, 2)  # the next prompt, while the input stays open
proc.stdin.write(b"exit\r\n")
proc.stdin.close()
out += proc.stdout.read()
err = proc.stderr.read()
status = proc.wait(timeout=limit)
blanks = b" " * 24 + b"\r\n"
tail = blanks + b"Command> U10\r\n" + blanks + b"Command> exit\r\n"
if status != 0 or err or not out.endswith(tail):
    sys.exit(f"FAIL: status {status}, stderr {err!r}, output {out!r}")
