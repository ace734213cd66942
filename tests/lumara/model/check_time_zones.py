#!/usr/bin/env python3
"""Checks the video console's time-zone list, dumped as JSON by lumara_tests,
against the system's tzdata through Python's zoneinfo.

Every zone file must exist, and each row's offset must be the zone's standard
offset (utcoffset - dst) on 15 January and 15 July, except the rows below,
where the console's list and tzdata part ways; for those tzdata must give
exactly the offset noted, so a tzdata that moves any of them fails here.
Exits 0 when all hold, else prints each difference and exits 1."""
import datetime
import json
import os
import sys
import zoneinfo

PREFIX = "/usr/share/zoneinfo/"
YEAR = 2026

# index: standard offset in minutes as tzdata 2025b has it.
EXCEPTIONS = {
    11: -360,  # Chihuahua left Mountain time in 2022
    25: -180,  # Asuncion on permanent -03:00 since 2024
    36: -120,  # Greenland (Godthab) moved to -02:00 in 2023
    54: 180,  # Amman on permanent +03:00 since 2022
    59: 180,  # Damascus likewise
    82: 180,  # Volgograd back on Moscow time in 2020
    92: 420,  # "Astana" on a Jakarta path
}


def standard_offsets(zone):
    tz = zoneinfo.ZoneInfo(zone)
    result = set()
    for month in (1, 7):
        moment = datetime.datetime(YEAR, month, 15, 12, tzinfo=tz)
        result.add(int((moment.utcoffset() - moment.dst()).total_seconds()) // 60)
    return result


def main(path):
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)
    faults = []
    if len(rows) != 137:
        faults.append(f"{len(rows)} rows, not 137")
    for i, row in enumerate(rows):
        if row["index"] != i:
            faults.append(f"row {i} says index {row['index']}")
        file = row["zoneinfoPath"]
        if not file.startswith(PREFIX):
            faults.append(f"{i}: {file} not under {PREFIX}")
            continue
        zone = file[len(PREFIX):]
        if not os.path.isfile(file):
            faults.append(f"{i}: {file} missing")
            continue
        try:
            offsets = standard_offsets(zone)
        except (zoneinfo.ZoneInfoNotFoundError, ValueError) as e:
            faults.append(f"{i}: {zone} unreadable: {e}")
            continue
        expected = EXCEPTIONS.get(i, row["offsetMinutes"])
        if offsets != {expected}:
            faults.append(f"{i} {row['displayName']}: tzdata {sorted(offsets)}, expected {expected}"
                          f" (row {row['offsetMinutes']})")
        if i in EXCEPTIONS and EXCEPTIONS[i] == row["offsetMinutes"]:
            faults.append(f"{i}: listed as an exception but matches")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
