#!/usr/bin/env python3
"""Writes a compile database for clang-tidy from a build's own, and lists what to check.

  tools/tidy-database.py BUILD_DIR/compile_commands.json OUT_DIR/compile_commands.json SOURCE...

Prints, one per line, the database entries that cover the SOURCEs given (paths relative to the current
folder): a batch file of the build (which includes several sources) is checked as one, so that the headers
the batch's sources share are parsed once for all of them rather than once each, which is most of
clang-tidy's time; a source compiled alone is checked alone. A batch that also includes sources not asked
for is split into its sources, so nothing else is checked. A SOURCE no entry covers is an error: it would
go unchecked unseen.

The precompiled header (a GCC file clang cannot read), its own entry and GCC-only warning options are left
out.
"""
import json
import os
import re
import sys

GCC_ONLY = re.compile(r" -Winvalid-pch -include \S*/cmake_pch\.hxx| -Wno-subobject-linkage")
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def main():
    source, target, wanted = sys.argv[1], sys.argv[2], {os.path.abspath(p) for p in sys.argv[3:]}
    with open(source, encoding="utf-8") as f:
        entries = json.load(f)
    out, checked, covered = [], [], set()
    for entry in entries:
        command = GCC_ONLY.sub("", entry["command"])
        name = entry["file"]
        if "cmake_pch" in os.path.basename(name):
            continue
        if "/Unity/unity_" not in name:
            if name in wanted:
                out.append(dict(entry, command=command))
                checked.append(name)
                covered.add(name)
            continue
        with open(name, encoding="utf-8") as f:
            included = INCLUDE.findall(f.read())
        mine = [path for path in included if path in wanted]
        if not mine:
            continue
        if len(mine) == len(included):
            out.append(dict(entry, command=command))
            checked.append(name)
        else:
            for path in mine:
                out.append(dict(entry, command=command.replace(name, path), file=path))
                checked.append(path)
        covered.update(mine)
    missing = sorted(wanted - covered)
    if missing:
        sys.exit("no compile command for: " + " ".join(missing))
    with open(target, "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1)
    print("\n".join(checked))


if __name__ == "__main__":
    main()
