#!/usr/bin/env python3
"""An independent count of the throw report's per-run figures, written apart from the report's
code: it reads the throw records with Python's csv module, splits them into runs, counts and takes
medians its own way, and compares what it finds with the report's summary (section,level,animal,
group,measure,value). Prints every disagreement and exits 1 when there is one.

  independent_count.py RULES.json SUMMARY.csv NAME=FILE[,FILE...] [NAME=FILE[,FILE...]]
  independent_count.py RULES.json SUMMARY.csv FILE...            (no labels)

RULES.json holds the game's catalog as the test writes it from the rows: {"levels": N, "animals":
{item: {"price": P, "points": [by level]}}}.
"""
import csv
import json
import statistics
import sys

PRICES, POINTS, LEVELS = {}, {}, []


def runs_of(path):
    """The runs of one file: a header line, a new run id or a frame that does not rise starts one."""
    runs, run, last_frame, last_id = [], None, -1, None
    with open(path, newline="") as f:
        header = None
        for number, cells in enumerate(csv.reader(f), start=1):
            if not cells or cells == [""]:
                continue
            if cells[0] == "frame":
                header = cells
                if run:
                    runs.append(run)
                run, last_frame, last_id = None, -1, None
                continue
            row = dict(zip(header, cells))
            frame, run_id = int(row["frame"]), row.get("run_id", "")
            if run is None or frame <= last_frame or run_id != last_id:
                if run:
                    runs.append(run)
                run = {"name": f"{path}:{number}", "rows": []}
            last_frame, last_id = frame, run_id
            run["rows"].append(row)
    if run:
        runs.append(run)
    return runs


def figures(run):
    rows = run["rows"]
    first = rows[0]
    before = int(first["points"]) - (POINTS[first["animal"]][int(first["level"]) - 1] if first["scored"] == "1" else 0)
    f = {"throws": len(rows), "scored": sum(r["scored"] == "1" for r in rows),
         "play_seconds": int(rows[-1]["frame"]) / 60, "rooms": {}, "reached": {}, "started_with": set()}
    for r in rows:
        room = f["rooms"].setdefault(r["level"], [0, 0])
        room[0] += 1
        room[1] += r["scored"] == "1"
    for animal, price in PRICES.items():
        if before >= price:
            f["started_with"].add(animal)
            continue
        for n, r in enumerate(rows, start=1):
            if int(r["points"]) >= price:
                f["reached"][animal] = (n, int(r["frame"]) / 60)
                break
    return f


def learning(runs):
    """Hit rate by throw number within a visit: a visit ends where the room changes or the game
    begins its streak again after a scoring throw."""
    counts = {}
    for run in runs:
        level, n, last_scored = None, 0, False
        for r in run["rows"]:
            began = r["scored"] == "1" and r["streak"] == "1"
            if r["level"] != level or (began and last_scored):
                level, n = r["level"], 0
            n += 1
            last_scored = r["scored"] == "1"
            bucket = str(n) if n < 30 else "30+"
            for key in ((r["level"], bucket), ("all", bucket)):
                c = counts.setdefault(key, [0, 0])
                c[0] += 1
                c[1] += r["scored"] == "1"
    return counts


def main():
    rules, summary, groups = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(rules) as f:
        catalog = json.load(f)
    LEVELS.extend(str(level) for level in range(1, catalog["levels"] + 1))
    for item, animal in catalog["animals"].items():
        POINTS[item] = animal["points"]
        if animal["price"] > 0:
            PRICES[item] = animal["price"]
    labels = []
    if all("=" in g for g in groups):
        for g in groups:
            name, files = g.split("=", 1)
            labels.append((name, files.split(",")))
    else:
        labels.append(("", groups))

    got = {}
    with open(summary, newline="") as f:
        for section, level, animal, group, measure, value in list(csv.reader(f))[1:]:
            got[(section, level, animal, group, measure)] = value
    wrong = []

    def expect(key, want):
        have = got.get(key)
        if have is None:
            wrong.append(f"{'|'.join(key)}: missing, want {want}")
        elif isinstance(want, float):
            if abs(float(have) - want) > 1e-9 * max(1.0, abs(want)):
                wrong.append(f"{'|'.join(key)}: {have}, want {want}")
        elif have != str(want):
            wrong.append(f"{'|'.join(key)}: {have}, want {want}")

    everything = []
    for name, files in labels:
        seen, runs = set(), []
        for path in files:
            if path not in seen:
                seen.add(path)
                runs += runs_of(path)
        everything += runs
        per = [figures(r) for r in runs]
        for run, f in zip(runs, per):
            g = run["name"]
            if name:
                expect(("runs", "all", "all", g, "label"), name)
            for measure in ("throws", "scored"):
                expect(("runs", "all", "all", g, measure), f[measure])
            expect(("runs", "all", "all", g, "play_seconds"), f["play_seconds"])
            for level, (throws, scored) in f["rooms"].items():
                expect(("runs", level, "all", g, "throws"), throws)
                expect(("runs", level, "all", g, "scored"), scored)
            for animal, (n, seconds) in f["reached"].items():
                expect(("runs", "all", animal, g, "reached_throw"), n)
                expect(("runs", "all", animal, g, "reached_seconds"), seconds)
            for animal in f["started_with"]:
                expect(("runs", "all", animal, g, "started_with"), 1)
        if len(labels) == 2:
            for level in LEVELS + ["all"]:
                throws = sum(f["rooms"].get(level, [0, 0])[0] for f in per) if level != "all" else sum(f["throws"] for f in per)
                scored = sum(f["rooms"].get(level, [0, 0])[1] for f in per) if level != "all" else sum(f["scored"] for f in per)
                played = [f for f in per if level == "all" or level in f["rooms"]]
                never = [f for f in played if (f["rooms"][level][1] if level != "all" else f["scored"]) == 0]
                if throws:
                    expect(("compare", level, "all", name, "throws"), throws)
                    expect(("compare", level, "all", name, "hit_rate"), scored / throws)
                    expect(("compare", level, "all", name, "runs"), len(played))
                    expect(("compare", level, "all", name, "runs_never_scored_share"), len(never) / len(played))
            for animal in PRICES:
                eligible = [f for f in per if animal not in f["started_with"]]
                reached = [f["reached"][animal] for f in eligible if animal in f["reached"]]
                expect(("compare", "all", animal, name, "runs"), len(eligible))
                expect(("compare", "all", animal, name, "runs_reached"), len(reached))
                if reached:
                    expect(("compare", "all", animal, name, "reached_throws_median"),
                           float(statistics.median(n for n, _ in reached)))
                    expect(("compare", "all", animal, name, "reached_seconds_median"),
                           float(statistics.median(s for _, s in reached)))
    expect(("input", "all", "all", "", "runs"), len(everything))
    everything_figures = [figures(r) for r in everything]
    for animal in PRICES:
        eligible = [f for f in everything_figures if animal not in f["started_with"]]
        reached = [f["reached"][animal] for f in eligible if animal in f["reached"]]
        expect(("unlocks", "all", animal, "", "runs_reached"), len(reached))
        if len(reached) >= 2:
            q = statistics.quantiles([float(s) for _, s in reached], n=4, method="inclusive")
            expect(("unlocks", "all", animal, "", "reached_seconds_q1"), q[0])
            expect(("unlocks", "all", animal, "", "reached_seconds_median"), q[1])
            expect(("unlocks", "all", animal, "", "reached_seconds_q3"), q[2])
    for (level, bucket), (throws, scored) in learning(everything).items():
        expect(("learning", level, "all", bucket, "throws"), throws)
        expect(("learning", level, "all", bucket, "scored"), scored)

    for line in wrong[:40]:
        print(line)
    if wrong:
        print(f"{len(wrong)} figures differ")
        return 1
    print(f"{len(everything)} runs agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
