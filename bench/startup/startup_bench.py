#!/usr/bin/env python3
"""Start-up of the real app as a user runs it, against a Qt Widgets hello-world in the same run.

Under an X server (Xvfb on the display given, started here when none answers), with a session bus and
XDG folders of its own, it seeds a data folder with a heavy user's reminders (startup_seed: 10,000
reminders, follow-up rings on as by default), lets the app start once on it (so the alarms of that
folder are scheduled, as on every later start), then starts the app and the hello-world in turn, each
from the same copy of that folder. For each start it measures:

  - exec -> first frame with rows: until the app prints "first-rows" (it does so only when
    BRISVEL_REPORT_FIRST_ROWS is set, from the event loop once the rows are painted); for the
    hello-world, until it prints "first-frame";
  - peak memory: the process's maximum resident set, read when it ends (it is asked to quit with
    SIGTERM a few seconds after its first frame, once the alarm pass is over).

Prints the medians, the ratio app / hello-world, and the load average before and after.

  bench/startup/startup_bench.py --build build/default [--app PATH] [--baseline PATH]
                                 [--count 10000] [--runs 7] [--display :34]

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


def wait_for_line(process, expected, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            return False
        if line.strip() == expected:
            return True
    return False


def run_once(command, env, expected, settle):
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    seen = wait_for_line(process, expected, 120)
    elapsed = time.perf_counter() - start
    time.sleep(settle)
    process.send_signal(signal.SIGTERM)
    try:
        _, status, usage = os.wait4(process.pid, 0)
    except ChildProcessError:
        return None
    process.returncode = status
    if not seen:
        return None
    return elapsed, usage.ru_maxrss / 1024.0  # MiB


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder (build/default)")
    parser.add_argument("--app", help="the app to measure (default: the build's brisvel-reminders)")
    parser.add_argument("--baseline", help="another build of the app, measured in the same run")
    parser.add_argument("--count", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--display", default=":34")
    parser.add_argument("--settle", type=float, default=4.0,
                        help="seconds the app runs after its first frame, for its peak memory")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    app = os.path.abspath(args.app or os.path.join(build, "src/app/brisvel-reminders"))
    hello = os.path.join(build, "bench/startup_hello")
    seed = os.path.join(build, "bench/startup_seed")

    server = ensure_display(args.display)
    work = tempfile.mkdtemp(prefix="startup_bench-")
    bus = None
    try:
        template = os.path.join(work, "template")
        runtime = os.path.join(work, "runtime")
        os.makedirs(os.path.join(template, "data", "brisvel-reminders"), mode=0o700)
        os.makedirs(os.path.join(template, "config"), mode=0o700)
        os.makedirs(runtime, mode=0o700)
        subprocess.run([seed, os.path.join(template, "data", "brisvel-reminders"), str(args.count)],
                       check=True)
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()

        def environment(folder):
            env = {key: value for key, value in os.environ.items()
                   if not key.startswith(("XDG_", "DBUS_", "QT_"))}
            env.update({
                "DISPLAY": args.display,
                "QT_QPA_PLATFORM": "xcb",
                "XDG_DATA_HOME": os.path.join(folder, "data"),
                "XDG_CONFIG_HOME": os.path.join(folder, "config"),
                "XDG_RUNTIME_DIR": runtime,
                "DBUS_SESSION_BUS_ADDRESS": address,
                "BRISVEL_REPORT_FIRST_ROWS": "1",
            })
            return env

        # The first start schedules the alarms of the seeded folder; every measured start begins from
        # the folder as it left it.
        if run_once([app], environment(template), "first-rows", args.settle) is None:
            sys.exit("the app printed no first-rows line")

        load_before = os.getloadavg()
        programs = [("app", [app], "first-rows", args.settle), ("hello", [hello], "first-frame", 0.5)]
        if args.baseline:
            programs.insert(0, ("baseline", [os.path.abspath(args.baseline)], "first-rows", args.settle))
        results = {name: [] for name, _, _, _ in programs}
        for index in range(args.runs):
            for name, command, line, settle in programs:
                folder = os.path.join(work, "run%d-%s" % (index, name))
                shutil.copytree(template, folder)
                measured = run_once(command, environment(folder), line, settle)
                if measured:
                    results[name].append(measured)
                shutil.rmtree(folder)
        load_after = os.getloadavg()

        def summary(name):
            times = [r[0] for r in results[name]]
            memory = [r[1] for r in results[name]]
            return statistics.median(times), max(memory), len(times)

        app_time, app_memory, app_runs = summary("app")
        hello_time, hello_memory, hello_runs = summary("hello")
        print("reminders: %d, runs: app %d, hello-world %d" % (args.count, app_runs, hello_runs))
        print("exec -> first frame with rows (median): app %.3f s, hello-world %.3f s, ratio %.2f"
              % (app_time, hello_time, app_time / hello_time))
        print("peak memory (max over runs): app %.1f MiB, hello-world %.1f MiB" % (app_memory, hello_memory))
        if args.baseline:
            base_time, base_memory, base_runs = summary("baseline")
            print("baseline (%d runs): first frame with rows %.3f s, ratio %.2f; peak memory %.1f MiB"
                  % (base_runs, base_time, base_time / hello_time, base_memory))
            print("baseline samples (s): " + " ".join("%.3f" % r[0] for r in results["baseline"]))
        print("app samples (s): " + " ".join("%.3f" % r[0] for r in results["app"]))
        print("hello samples (s): " + " ".join("%.3f" % r[0] for r in results["hello"]))
        print("load average before %.1f %.1f %.1f, after %.1f %.1f %.1f" % (load_before + load_after))
    finally:
        if bus:
            bus.terminate()
        if server:
            server.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
