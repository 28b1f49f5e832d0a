#!/usr/bin/env python3
"""Build figures of a configured build tree, read from its compile commands without compiling.

  tools/build-figures.py [BUILD_DIR] [-j N]

For every object it runs the preprocessor's dependency pass (-M -MG, so generated headers that do
not exist yet count by name) and prints: the number of objects, how many read the full JSON header
(<nlohmann/json.hpp>), and how many read src/core/models/reminder.h (what touching it recompiles).
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def dependencies(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg in ("-c",) or arg.startswith("-fsanitize") or arg == "-Werror":
            continue
        out.append(arg)
    out += ["-M", "-MG", "-w"]
    result = subprocess.run(out, cwd=entry["directory"], capture_output=True, text=True)
    if result.returncode != 0:
        return entry["file"], None
    # Headers are reached through each target's folder of links: name them by their real path.
    deps = result.stdout.replace("\\\n", " ").split()
    return entry["file"], [os.path.realpath(os.path.join(entry["directory"], d)) for d in deps]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build/default")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args()
    with open(os.path.join(options.build, "compile_commands.json")) as f:
        entries = json.load(f)
    json_full = reminder = failed = 0
    with concurrent.futures.ThreadPoolExecutor(options.j) as pool:
        for source, deps in pool.map(dependencies, entries):
            if deps is None:
                failed += 1
                print(f"failed: {source}", file=sys.stderr)
                continue
            if any(d.endswith("nlohmann/json.hpp") for d in deps):
                json_full += 1
            if any(d.endswith("src/core/models/reminder.h") for d in deps):
                reminder += 1
    print(f"objects: {len(entries)} (unreadable: {failed})")
    print(f"objects reading <nlohmann/json.hpp>: {json_full}")
    print(f"objects reading src/core/models/reminder.h: {reminder}")


if __name__ == "__main__":
    main()
