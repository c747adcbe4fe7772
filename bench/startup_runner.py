#!/usr/bin/env python3
"""Start-up benchmark: starts the bare window and zelvanta alternately on the current
display, several rounds, and reports the medians of spawn-to-first-frame and of the
resident memory 5 s after spawning; then the time to the shell's first content of the
application resolving its configuration from a loopback host (LOOPBACK_HOST); then, in
sample mode for a returning user (onboarding done), the time from spawn to Home showing
the sample catalogue and the resident memory with Home shown (read at 5 s, or once Home
shows when that takes longer); then the same while another program holds the downloads
database locked, which start-up must not wait for.

A smoke run (ZEL_BENCH_SMOKE set) starts each program once and reads it as soon as it
shows what it is timed by; it fails (status 1) when a program does not show it, ends by
itself or ends badly once stopped.

usage: startup_runner.py BARE_WINDOW ZELVANTA LOOPBACK_HOST [ROUNDS] [SERVICE SESSION COMMAND...]
"""
import hashlib
import json
import os
import re
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

MARK = re.compile(r"(first-frame|first-content) (\d+)")
# Home's first content built from the feed; the time the line arrives is the mark.
HOME_CONTENT = "zel.first_content"
# The downloads list read into the store; the memory with downloads is read after it.
DOWNLOADS_LISTED = "zel.downloads_listed"
SAMPLE_MODE = "--sample-catalogue"
SMOKE = "ZEL_BENCH_SMOKE" in os.environ
# How long a smoke run waits for a program to show its mark: the limit only ends a hang.
SMOKE_LIMIT_S = 180


class SmokeFailure(Exception):
    pass


def returning_user(home):
    """Preferences of a user who has been through onboarding, so the app opens on Home."""
    folder = os.path.join(home, "config", "Zelvanta", "zelvanta")
    os.makedirs(folder)
    with open(os.path.join(folder, "preferences.json"), "w") as preferences:
        preferences.write('{"onboarding.completed": true}')


def lock_downloads(home):
    """Another program holding the downloads database locked: the connection to close."""
    folder = os.path.join(home, "data", "Zelvanta", "zelvanta")
    os.makedirs(folder, exist_ok=True)
    holder = sqlite3.connect(os.path.join(folder, "zel_downloads.db"), isolation_level=None)
    holder.execute("PRAGMA locking_mode=EXCLUSIVE")
    holder.execute("BEGIN EXCLUSIVE")
    return holder


FINISHED_DOWNLOADS = (0, 1000, 10000)
SMOKE_FINISHED_DOWNLOADS = (0, 1000)


def finished_downloads(home, count):
    """count finished songs as the app leaves them: a small file in the Downloads folder's
    Music, marked as the app's own, its task record in the list and the record's copy."""
    folder = os.path.join(home, "data", "Zelvanta", "zelvanta")
    music = os.path.join(home, "Downloads", "Music")
    copies = os.path.join(folder, "zel_downloads_records")
    os.makedirs(music, exist_ok=True)
    os.makedirs(copies, exist_ok=True)
    compact = {"separators": (",", ":")}
    body = b"finished download"
    rows = []
    for i in range(count):
        task_id = f"finished-{i}"
        name = f"{task_id}.ogg"
        path = os.path.join(music, name)
        with open(path, "wb") as file:
            file.write(body)
        os.setxattr(path, "user.zelvanta.download", b"finished")
        app = {"title": f"Finished download {i}", "subtitle": f"Album {i % 50}", "kind": "song", "artSeed": i,
               "artUrl": None, "seriesId": None, "seasonNumber": None, "episodeNumber": None,
               "albumId": f"album-{i % 50}", "quality": "", "expectedBytes": len(body), "subtitlePaths": {},
               "checksum": None, "isPremium": False, "watchedAt": None, "error": None, "priority": 5,
               "retryCount": 0, "nextRetryAt": None, "requiresWiFi": False, "foundAgain": False}
        task = {"taskId": task_id, "url": f"https://cdn.zelvanta.example/{name}", "filename": name,
                "directory": "zel_downloads", "group": "zel_downloads",
                "metaData": json.dumps({"app": json.dumps(app, **compact)}, **compact), "requiresWiFi": False,
                "priority": 5, "retries": 3, "allowPause": True}
        record = {"task": task, "status": "complete", "progress": 1.0, "expectedFileSize": len(body),
                  "filePath": path, "validator": "", "retriesLeft": 3, "enqueueOrder": i + 1}
        rows.append((task_id, "zel_downloads", i + 1, json.dumps(record, **compact)))
        copy = {key: value for key, value in record.items() if key != "progress"}
        with open(os.path.join(copies, hashlib.sha256(task_id.encode()).hexdigest() + ".json"), "w") as file:
            file.write(json.dumps(copy, **compact))
    if not count:
        return
    database = sqlite3.connect(os.path.join(folder, "zel_downloads.db"))
    database.execute("CREATE TABLE task_records (task_id TEXT PRIMARY KEY, task_group TEXT NOT NULL, "
                     "enqueue_order INTEGER NOT NULL, record TEXT NOT NULL)")
    database.execute("CREATE INDEX task_records_order ON task_records (enqueue_order)")
    database.executemany("INSERT INTO task_records VALUES (?, ?, ?, ?)", rows)
    database.commit()
    database.close()
    open(os.path.join(folder, "zel_downloads.kept"), "w").close()


def smoke_problem(status, ended_early, shown):
    """What went wrong with one program of a smoke run, or None."""
    if ended_early:
        return f"ended by itself ({status})"
    if not shown:
        return "did not show what it is timed by"
    # Once stopped by SIGTERM a program ends with 0, or by the signal where it does not
    # handle it (the bare window).
    if status not in (0, -signal.SIGTERM):
        return f"ended badly once stopped ({status})"
    return None


def run_once(program, awaited, arguments=(), returning=False, locked=False, downloads=0):
    """Starts the program, reads its memory and stops it; a smoke run reads it once it has
    shown the awaited mark ("first-frame", "first-content" or "home")."""
    with tempfile.TemporaryDirectory() as home:
        if returning:
            returning_user(home)
        finished_downloads(home, downloads)
        holder = lock_downloads(home) if locked else None
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                   QT_LOGGING_RULES="zel.startup.debug=true;zel.perf.info=true")
        marks = {}
        output = []
        # Set once the awaited mark has come, or the program's output has ended.
        awaited_or_ended = threading.Event()
        start = time.monotonic_ns()
        process = subprocess.Popen([program, *arguments], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True)

        def read():
            for line in process.stderr:
                output.append(line)
                found = MARK.search(line)
                if found and found.group(1) not in marks:
                    marks[found.group(1)] = int(found.group(2))
                elif HOME_CONTENT in line and "home" not in marks:
                    marks["home"] = time.monotonic_ns()
                elif DOWNLOADS_LISTED in line and "listed" not in marks:
                    marks["listed"] = time.monotonic_ns()
                if awaited in marks:
                    awaited_or_ended.set()
            awaited_or_ended.set()

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        if SMOKE:
            awaited_or_ended.wait(SMOKE_LIMIT_S)
        else:
            time.sleep(max(0.0, 5.0 - (time.monotonic_ns() - start) / 1e9))
            # A returning user's memory is read with Home shown (and the downloads listed),
            # however long that took.
            while returning and time.monotonic_ns() - start < 20e9 and (
                    "home" not in marks or (downloads and "listed" not in marks)):
                time.sleep(0.1)
        ended_early = process.poll() is not None
        rss_kb = 0
        if not ended_early:
            with open(f"/proc/{process.pid}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        rss_kb = int(line.split()[1])
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        reader.join(timeout=2)
        if holder:
            holder.close()

    if SMOKE:
        problem = smoke_problem(process.returncode, ended_early, awaited in marks)
        if problem:
            raise SmokeFailure(f"{' '.join([os.path.basename(program), *arguments])} {problem}:\n{''.join(output[-40:])}")

    def since_start(name):
        return (marks[name] - start) / 1e6 if name in marks else None

    return since_start("first-frame"), since_start("first-content"), rss_kb / 1024, since_start("home")


def service_session_rss(command, rounds):
    """The median resident memory with Home shown in a signed-in service session, or None."""
    finished = subprocess.run([*command, str(rounds)], stdout=subprocess.PIPE, text=True)
    found = re.search(r"service_home_rss median ([\d.]+)", finished.stdout)
    if SMOKE and (finished.returncode != 0 or not found):
        raise SmokeFailure(f"the service session ended with {finished.returncode}:\n{finished.stdout}")
    return float(found.group(1)) if found else None


def print_finished_downloads(app, rounds, counts):
    """Sample mode for a returning user with each count of finished downloads, the counts
    alternated round by round: the first frame, Home's content and the memory with Home
    shown, each beside the figure with none."""
    runs = {count: [] for count in counts}
    for _ in range(rounds):
        for count in counts:
            runs[count].append(run_once(app, "home", [SAMPLE_MODE], returning=True, downloads=count))

    def median(count, index):
        values = [r[index] for r in runs[count] if r[index] is not None]
        return statistics.median(values) if values else None

    base_frame, base_home, base_rss = median(counts[0], 0), median(counts[0], 3), median(counts[0], 2)
    print(f"finished downloads (sample mode, returning user; medians of {rounds}):")
    print("  downloads  first frame ms  x none  Home content ms  x none  RSS MB  +MB over none")
    for count in counts:
        frame, home, rss = median(count, 0), median(count, 3), median(count, 2)
        if frame is None or home is None:
            print(f"  {count:9d}  did not show Home")
            continue
        print(f"  {count:9d}  {frame:14.0f}  {frame / base_frame:6.2f}  {home:15.0f}  {home / base_home:6.2f}"
              f"  {rss:6.1f}  {rss - base_rss:+13.1f}")
    print("  targets: first frame <= 1.5x none, Home content <= 1.2x none, memory <= +30 MB")


def main():
    bare, app, loopback = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = 1 if SMOKE else int(sys.argv[4]) if len(sys.argv) > 4 else 5
    service_session = sys.argv[5:]
    sample = "sample mode"
    locked = "sample mode, downloads locked"
    counts = SMOKE_FINISHED_DOWNLOADS if SMOKE else FINISHED_DOWNLOADS
    downloads_only = bool(os.environ.get("ZEL_STARTUP_DOWNLOADS_ONLY"))
    if downloads_only:
        print_finished_downloads(app, rounds, counts)
        return
    results = {bare: [], app: [], loopback: [], sample: [], locked: []}
    for _ in range(rounds):
        results[bare].append(run_once(bare, "first-frame"))
        results[app].append(run_once(app, "first-frame"))
        results[loopback].append(run_once(loopback, "first-content"))
        results[sample].append(run_once(app, "home", [SAMPLE_MODE], returning=True))
        results[locked].append(run_once(app, "home", [SAMPLE_MODE], returning=True, locked=True))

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
    home, home_rss = median(sample, 3), median(sample, 2)
    if home is not None:
        print(f"sample mode, Home with sample content: {home:.0f} ms after spawn "
              f"(bare window's first frame {bare_frame:.0f} ms; {home - 1700:.0f} ms over the 1.7 s splash floor), "
              f"RSS with Home shown {home_rss:.1f} MB (target <= 80)")
    else:
        print("sample mode: Home showed no content within 5 s")
    locked_home = median(locked, 3)
    if locked_home is not None:
        print(f"sample mode with the downloads database locked by another program: Home with sample content "
              f"{locked_home:.0f} ms after spawn (target: no later than without the lock)")
    else:
        print("sample mode with the downloads database locked: Home showed no content within 20 s")
    # A smoke run leaves the downloads to their own script's smoke run (downloads-start.sh).
    if not SMOKE:
        print_finished_downloads(app, rounds, counts)
    if service_session:
        service_rss = service_session_rss(service_session, rounds)
        if service_rss is not None:
            print(f"signed-in service session with a restored song, RSS with Home shown {service_rss:.1f} MB "
                  f"(target <= 80)")
        else:
            print("signed-in service session: Home did not show")


if __name__ == "__main__":
    try:
        main()
    except SmokeFailure as failure:
        print(f"smoke run failed: {failure}", file=sys.stderr)
        sys.exit(1)
