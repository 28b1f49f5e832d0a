#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module, as the reference for the CSV parser benchmark.

Usage: csv_python.py FILE [REPEATS]. Decodes the file once (UTF-8 with its byte order mark), reads it
once untimed to warm up, then times csv.reader over the text REPEATS times and prints the mean time in
seconds and the row count.
"""
import csv
import io
import sys
import time


def main() -> int:
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    with open(path, "rb") as f:
        text = f.read().decode("utf-8-sig")
    def read() -> int:
        return sum(1 for _ in csv.reader(io.StringIO(text, newline=""), delimiter=","))

    read()
    total = 0.0
    rows = 0
    for _ in range(repeats):
        start = time.perf_counter()
        rows = read()
        total += time.perf_counter() - start
    print(f"{total / repeats:.9f} {rows}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
