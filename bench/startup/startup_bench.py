#!/usr/bin/env python3
"""Start-up of the real app as a user runs it, against a Qt Widgets hello-world in the same run.

Under an X server (Xvfb on the display given, started here when none answers), with a session bus and
XDG folders of its own, for each count of reminders asked for (1,000, 10,000 and 100,000 by default) it
seeds a data folder with a heavy user's reminders (startup_seed: reminders with follow-up rings on as by
default), lets the app start once on it (so the alarms of that folder are scheduled, as on every later
start), then starts the app and the hello-world in turn, each from the same copy of that folder. For
each start it measures:

  - exec -> first frame: until the app prints "first-frame" (its window's first paint);
  - exec -> first frame with rows: until the app prints "first-rows" (a row painted inside the list's
    viewport, not merely held by the model). The app prints both lines only when
    BRISVEL_REPORT_FIRST_ROWS is set, from the event loop just after the paint. The hello-world prints
    "first-frame" once, which stands for both;
  - exec -> whole list: until the app prints "whole-list" (the first frame painted once every reminder
    is in the list: the first rows may come from the reminders of the list's first screen alone, read
    before the whole reminders file). A --baseline build that does not print it is taken to show its
    whole list with its first rows;
  - peak memory: the process's maximum resident set, read when it ends (it is asked to quit with
    SIGTERM a few seconds after its first frame, once the alarm pass is over).

Prints the medians, the ratios app / hello-world, and the load average before and after. With --shots,
the screen is captured once per count just after the app's first frame with rows (the app's own grab of
its window, written by the app when BRISVEL_REPORT_FIRST_ROWS_SHOT names a file).

  bench/startup/startup_bench.py --build build/default [--app PATH] [--baseline PATH]
                                 [--counts 1000,10000,100000] [--runs 7] [--display :34] [--shots DIR]

--baseline adds another build of the app (one that prints the same line), started in turn with the
others from the same folder: a before/after comparison in one run.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def wait_for_lines(process, expected, start, timeout):
    """The time from `start` at which each of the expected lines came, in their order; None if one did
    not come."""
    deadline = time.monotonic() + timeout
    times = []
    while len(times) < len(expected) and time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            return None
        if line.strip() == expected[len(times)]:
            times.append(time.perf_counter() - start)
    return times if len(times) == len(expected) else None


def run_once(command, env, expected, settle):
    """(seconds to each expected line..., peak memory in MiB), or None."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    times = wait_for_lines(process, expected, start, 120)
    time.sleep(settle)
    process.send_signal(signal.SIGTERM)
    try:
        _, status, usage = os.wait4(process.pid, 0)
    except ChildProcessError:
        return None
    process.returncode = status
    if times is None:
        return None
    return times, usage.ru_maxrss / 1024.0  # MiB


def ensure_display(display):
    probe = subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    if probe.returncode == 0:
        return None
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        time.sleep(0.05)
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return server
    server.kill()
    sys.exit("Xvfb did not start on " + display)


def measure(args, build, app, hello, seed, count, work, address):
    template = os.path.join(work, "template")
    runtime = os.path.join(work, "runtime")
    shutil.rmtree(template, ignore_errors=True)
    os.makedirs(os.path.join(template, "data", "brisvel-reminders"), mode=0o700)
    os.makedirs(os.path.join(template, "config"), mode=0o700)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    subprocess.run([seed, os.path.join(template, "data", "brisvel-reminders"), str(count)], check=True)

    def environment(folder, shot=None):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "QT_", "BRISVEL_"))}
        env.update({
            "DISPLAY": args.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_DATA_HOME": os.path.join(folder, "data"),
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
            "XDG_RUNTIME_DIR": runtime,
            "DBUS_SESSION_BUS_ADDRESS": address,
            "BRISVEL_REPORT_FIRST_ROWS": "1",
        })
        if shot:
            env["BRISVEL_REPORT_FIRST_ROWS_SHOT"] = shot
        return env

    app_lines = ["first-frame", "first-rows", "whole-list"]
    baseline_lines = ["first-frame", "first-rows"]
    # The first start schedules the alarms of the seeded folder; every measured start begins from the
    # folder as it left it.
    if run_once([app], environment(template), app_lines, args.settle) is None:
        sys.exit("the app printed no first-frame, first-rows and whole-list lines")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        folder = os.path.join(work, "shot")
        shutil.copytree(template, folder)
        shot = os.path.join(os.path.abspath(args.shots), "first-rows-%d.png" % count)
        run_once([app], environment(folder, shot), app_lines, 0.5)
        shutil.rmtree(folder)
        print("screenshot of the first frame with rows: " + shot)

    load_before = os.getloadavg()
    programs = [("app", [app], app_lines, args.settle), ("hello", [hello], ["first-frame"], 0.5)]
    if args.baseline:
        programs.insert(0, ("baseline", [os.path.abspath(args.baseline)], baseline_lines, args.settle))
    results = {name: [] for name, _, _, _ in programs}
    for index in range(args.runs):
        for name, command, lines, settle in programs:
            folder = os.path.join(work, "run%d-%s" % (index, name))
            shutil.copytree(template, folder)
            measured = run_once(command, environment(folder), lines, settle)
            if measured:
                results[name].append(measured)
            shutil.rmtree(folder)
    load_after = os.getloadavg()

    def summary(name):
        frames = [r[0][0] for r in results[name]]
        rows = [r[0][min(1, len(r[0]) - 1)] for r in results[name]]
        whole = [r[0][-1] for r in results[name]]
        memory = [r[1] for r in results[name]]
        if not frames:
            sys.exit("no run of %s succeeded" % name)
        return (statistics.median(frames), statistics.median(rows), statistics.median(whole), max(memory),
                len(frames))

    hello_time, _, _, hello_memory, hello_runs = summary("hello")
    print("reminders: %d, hello-world: first frame %.3f s, peak memory %.1f MiB (%d runs)"
          % (count, hello_time, hello_memory, hello_runs))
    for name in [n for n, _, _, _ in programs if n != "hello"]:
        frame, rows, whole, memory, runs = summary(name)
        print("  %-8s first frame %.3f s (%.2f x), first frame with rows %.3f s (%.2f x), whole list %.3f s,"
              " peak memory %.1f MiB (%d runs)"
              % (name, frame, frame / hello_time, rows, rows / hello_time, whole, memory, runs))
        print("  %-8s rows samples (s): %s"
              % (name, " ".join("%.3f" % r[0][min(1, len(r[0]) - 1)] for r in results[name])))
    print("  hello    samples (s): " + " ".join("%.3f" % r[0][0] for r in results["hello"]))
    print("  load average before %.1f %.1f %.1f, after %.1f %.1f %.1f" % (load_before + load_after))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder (build/default)")
    parser.add_argument("--app", help="the app to measure (default: the build's brisvel-reminders)")
    parser.add_argument("--baseline", help="another build of the app, measured in the same run")
    parser.add_argument("--counts", default="1000,10000,100000",
                        help="the numbers of reminders, comma-separated")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--display", default=":34")
    parser.add_argument("--settle", type=float, default=4.0,
                        help="seconds the app runs after its first frame, for its peak memory")
    parser.add_argument("--shots", help="a folder for a screenshot of each count's first frame with rows")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    app = os.path.abspath(args.app or os.path.join(build, "src/app/brisvel-reminders"))
    hello = os.path.join(build, "bench/startup_hello")
    seed = os.path.join(build, "bench/startup_seed")

    server = ensure_display(args.display)
    work = tempfile.mkdtemp(prefix="startup_bench-")
    bus = None
    try:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        for count in [int(c) for c in args.counts.split(",") if c]:
            measure(args, build, app, hello, seed, count, work, address)
    finally:
        if bus:
            bus.terminate()
        if server:
            server.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
