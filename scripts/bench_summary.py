"""Reads the JSON of benchmark runs (bench_<name>.<run>.json) and prints one line per figure:
name, min / median / max over the runs, goal, met (every run) or NOT MET; then the scale figures."""
import json
import re
import statistics
import sys
from collections import OrderedDict

GOAL = re.compile(r"^(?P<figure>.+) (?P<op><=|>=) (?P<goal>[-0-9.e+]+)$")
SKIP = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
        "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
        "bytes_per_second", "items_per_second", "label", "error_occurred", "error_message"}


def main(paths):
    values = OrderedDict()  # (binary, benchmark, counter) -> [value per run]
    failed = []
    for path in sorted(paths, key=lambda p: (p.rsplit(".", 2)[0], int(p.rsplit(".", 2)[1]))):
        binary = path.rsplit("/", 1)[-1].rsplit(".", 2)[0].removeprefix("bench_")
        with open(path) as f:
            for bm in json.load(f)["benchmarks"]:
                if bm.get("error_occurred"):
                    failed.append(f"{binary}/{bm['name']}: {bm.get('error_message', 'failed')}")
                    continue
                for key, value in bm.items():
                    if key not in SKIP and isinstance(value, (int, float)):
                        values.setdefault((binary, bm["name"], key), []).append(float(value))
    goals, scales = [], []
    for (binary, bench, key), runs in values.items():
        spread = f"{min(runs):.3g} / {statistics.median(runs):.3g} / {max(runs):.3g}"
        m = GOAL.match(key)
        if m:
            goal = float(m["goal"])
            met = all(v <= goal for v in runs) if m["op"] == "<=" else all(v >= goal for v in runs)
            goals.append((f"{binary}/{bench}: {m['figure']}", spread, f"{m['op']} {m['goal']}",
                          "met" if met else "NOT MET"))
        elif key.startswith("scale "):
            scales.append((f"{binary}/{bench}: {key[6:]}", spread))
    print(f"{'figure':<64} {'min / median / max':<24} {'goal':<8} result")
    for name, spread, goal, met in goals:
        print(f"{name:<64} {spread:<24} {goal:<8} {met}")
    if scales:
        print(f"\n{'scale figure':<64} min / median / max")
        for name, spread in scales:
            print(f"{name:<64} {spread}")
    for line in failed:
        print(f"FAILED {line}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
