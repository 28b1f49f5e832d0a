#!/usr/bin/env python3
"""Writes a compile database for clang-tidy from a build's own.

  tools/tidy-database.py BUILD_DIR/compile_commands.json OUT_DIR/compile_commands.json

A build that compiles its sources in batches lists only the batch files; clang-tidy must see each source
with its own command. Every batch entry becomes one entry per source it includes, with the same command.
The precompiled header (a GCC file clang cannot read) and GCC-only warning options are left out.
"""
import json
import re
import sys

GCC_ONLY = re.compile(r" -Winvalid-pch -include \S*/cmake_pch\.hxx| -Wno-subobject-linkage")
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        entries = json.load(f)
    out = []
    for entry in entries:
        command = GCC_ONLY.sub("", entry["command"])
        name = entry["file"]
        if "/Unity/unity_" not in name:
            out.append(dict(entry, command=command))
            continue
        with open(name, encoding="utf-8") as f:
            included = INCLUDE.findall(f.read())
        for path in included:
            out.append(dict(entry, command=command.replace(name, path), file=path))
    with open(target, "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
