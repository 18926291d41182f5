#!/usr/bin/python3
"""Reads an export of selwick-cli events with standard readers and prints it as
one JSON array of objects on standard output.

read_export.py ics FILE   parsed by python3-icalendar: one object per VEVENT
                          (uid, dtstart as written, dtstamp, summary, description,
                          transp, and whether it has DTEND or DURATION)
read_export.py csv FILE   read by the csv module: one object per row, by the header
read_export.py json FILE  read by the json module as it is
Exits 1 with the reader's complaint on standard error when the file does not parse.
"""
import csv
import json
import sys


def read_ics(path):
    import icalendar

    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    if calendar.get("VERSION") != "2.0" or not calendar.get("PRODID"):
        raise ValueError("VERSION 2.0 or PRODID missing")
    events = []
    for event in calendar.walk("VEVENT"):
        events.append({
            "uid": str(event["UID"]),
            "dtstart": event["DTSTART"].to_ical().decode(),
            "dtstamp": event["DTSTAMP"].to_ical().decode(),
            "summary": str(event["SUMMARY"]),
            "description": str(event.get("DESCRIPTION", "")),
            "transp": str(event.get("TRANSP", "")),
            "hasEnd": "DTEND" in event or "DURATION" in event,
        })
    return events


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, strict=True))


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    reader = {"ics": read_ics, "csv": read_csv, "json": read_json}[kind]
    try:
        rows = reader(path)
    except Exception as e:  # the reader's complaint, whatever it is
        print(f"{path}: {e}", file=sys.stderr)
        return 1
    json.dump(rows, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
