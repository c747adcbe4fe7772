#!/usr/bin/env python3
"""Start-up benchmark: starts the bare window and zelvanta alternately on the current
display, several rounds, and reports the medians of spawn-to-first-frame and of the
resident memory 5 s after spawning; then the time to the shell's first content of the
application resolving its configuration from a loopback host (LOOPBACK_HOST).

usage: startup_runner.py BARE_WINDOW ZELVANTA LOOPBACK_HOST [ROUNDS]
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

MARK = re.compile(r"(first-frame|first-content) (\d+)")


def run_once(program):
    home = tempfile.mkdtemp()
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LOGGING_RULES="zel.startup.debug=true")
    marks = {}
    start = time.monotonic_ns()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def read():
        for line in process.stderr:
            found = MARK.search(line)
            if found and found.group(1) not in marks:
                marks[found.group(1)] = int(found.group(2))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    time.sleep(max(0.0, 5.0 - (time.monotonic_ns() - start) / 1e9))
    rss_kb = 0
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss_kb = int(line.split()[1])
    process.terminate()
    process.wait(timeout=10)
    reader.join(timeout=2)

    def since_start(name):
        return (marks[name] - start) / 1e6 if name in marks else None

    return since_start("first-frame"), since_start("first-content"), rss_kb / 1024


def main():
    bare, app, loopback = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    results = {bare: [], app: [], loopback: []}
    for _ in range(rounds):
        for program in (bare, app, loopback):
            results[program].append(run_once(program))

    def median(program, index):
        values = [r[index] for r in results[program] if r[index] is not None]
        return statistics.median(values) if values else None

    bare_frame, app_frame = median(bare, 0), median(app, 0)
    app_rss, bare_rss = median(app, 2), median(bare, 2)
    content, content_frame = median(loopback, 1), median(loopback, 0)
    print(f"rounds: {rounds}")
    print(f"bare window: first frame {bare_frame:.0f} ms, RSS {bare_rss:.1f} MB")
    print(f"zelvanta:    first frame {app_frame:.0f} ms, RSS {app_rss:.1f} MB")
    print(f"first-frame ratio: {app_frame / bare_frame:.2f} (target <= 1.5)")
    print(f"RSS at 5 s: {app_rss:.1f} MB (target <= 80)")
    if content is not None:
        print(f"shell's first content (loopback configuration host): {content:.0f} ms after spawn, "
              f"{content - 1700:.0f} ms over the 1.7 s splash floor "
              f"({content - content_frame - 1700:.0f} ms counting from its own first frame)")
    else:
        print("shell's first content: not within 5 s")


if __name__ == "__main__":
    main()
