#!/usr/bin/env python3
"""`ostrelin list` against a journal padded by hand: wall time and peak memory.

Makes a demo database in a temporary folder, puts beside it a journal of the given
size (default 110 MB) of result lines in the journal's format that no code signs, as
a student with a text editor could, and runs `ostrelin list` on it once.
Usage: bench_journal.py build/bin/ostrelin [megabytes]"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import time


def main():
    ostrelin = os.path.abspath(sys.argv[1])
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 110
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as folder:
        database = os.path.join(folder, "KORVANE.mdb")
        password = os.path.join(folder, "teacher.txt")
        with open(password, "w") as out:
            out.write("bench-teacher-1\n")
        os.chmod(password, 0o600)
        subprocess.run([ostrelin, "init", "--demo", "--db", database, "--password-file", password],
                       env=env, check=True, capture_output=True)
        written = 0
        with open(database + ".journal.jsonl", "w") as journal:
            n = 0
            while written < megabytes * 1024 * 1024:
                line = json.dumps({"kind": "result", "id": "forged-%d" % n, "database": database,
                                   "date": "2026-12-01", "studentId": "2024%04d" % (n % 10000),
                                   "total": 955, "remark": "a line no program wrote",
                                   "written": "2026-12-01T10:00:00.000Z", "reason": "-",
                                   "mac": "00" * 32}, separators=(",", ":")) + "\n"
                journal.write(line)
                written += len(line)
                n += 1
        started = time.monotonic()
        listed = subprocess.run([ostrelin, "list", "--db", database, "--password-file", password],
                                env=env, capture_output=True)
        seconds = time.monotonic() - started
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        print("journal %.0f MB, %d lines: ostrelin list exit %d, %.2f s, peak %.0f MB, %d lines printed"
              % (written / 1024 / 1024, n, listed.returncode, seconds, peak, listed.stdout.count(b"\n")))


if __name__ == "__main__":
    main()
