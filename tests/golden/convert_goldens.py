#!/usr/bin/env python3
"""Turns golden records of the earlier layout into the layout the harness writes now.

The earlier layout stamped every line of the run with its absolute virtual time, wrote
out the whole start-up in every record and gave each menu item and toolbar button that
changed a line of its own. The harness now counts every time from the step above
("+1020"; a step from the step before it), refers to _startup.txt for the start-up
most records share, and writes the items that changed at one instant on one line per
state. Nothing else changes: the bytes, boxes, settings, files, images and the window
at the end are copied as they are. Records already in the new layout are left alone,
so the script can run over a folder that mixes both.

Usage:
    convert_goldens.py SOURCE [TARGET]       convert SOURCE/*.txt into TARGET (default: in place)
    convert_goldens.py SOURCE --check NEW    convert in memory, compare with NEW/*.txt byte for byte

The shared start-up is taken from SOURCE/startup.txt (the plain start-up's record) when
that is in the earlier layout, and from SOURCE/_startup.txt otherwise.

Proof that only the presentation changed: convert the records of the commit before the
new layout and compare them with the records the program writes now, e.g.
    old=$(git log --diff-filter=A --format=%H -- tests/golden/data/_startup.txt | tail -1)~1
    rm -rf /tmp/old-goldens && mkdir /tmp/old-goldens
    git archive "$old" tests/golden/data | tar -x -C /tmp/old-goldens
    ./build/tests/panelsmith_tests --gtest_filter='*Golden*'
    python3 tests/golden/convert_goldens.py /tmp/old-goldens/tests/golden/data --check tests/golden/data
It prints "N records identical" and exits 0, or names every record that differs and
exits 1. After merging a branch that rewrote records in the earlier layout, run
    python3 tests/golden/convert_goldens.py tests/golden/data
and then the golden tests, which must pass unchanged.

Control names: records written before the controls had names call every control by
its array and index ("sldSlider(61)"); the harness now writes the control's name
("VideoInvalidDuration") where src/window/control_names.h gives one. The script reads
that list and renames; a control without a name keeps its array and index. This pass
runs over every record, whichever layout it is in. Proof for the names: take the
records of the commit before they changed, e.g.
    old=$(git log --format=%H -1 -S nameOf -- tests/golden/golden_record.cpp)~1
and run the same commands as above.

Python 3 standard library only.
"""

import argparse
import pathlib
import re
import sys

SHARED_NAME = "_startup"
PLAIN_START = "startup"
CONTINUATION = " " * 11  # under the time column
RUN_HEAD = "== run"
END_HEAD = "== end state"

TOOLBAR_LINE = re.compile(r"^toolbar (\d+) (\S+): (.*)$")
MENU_LINE = re.compile(r"^menu (.+?)\[(\d+)\] (.*): ([^:]*)$")
PLAIN_WORD = re.compile(r"^[A-Za-z0-9_.+/-]+$")
FLAGS = ("checked", "hidden")

NAMES_HEADER = pathlib.Path(__file__).resolve().parents[2] / "src" / "window" / "control_names.h"
NAME_ROW = re.compile(r"X\((\w+), (\w+), (\d+)\)")
ARRAYS = {"Label": "lblLabel", "Frame": "fraFrame", "Option": "optOptionButton", "Check": "chkCheckBox",
          "Combo": "cboComboBox", "Slider": "sldSlider", "Text": "txtTextBox", "Command": "cmdCommandButton"}
CONTROL = re.compile(r"\b(%s)\((\d+)\)" % "|".join(ARRAYS.values()))


def control_names(header=NAMES_HEADER):
    """{"sldSlider(61)": "VideoInvalidDuration", ...} from the list of named controls."""
    return {"%s(%s)" % (ARRAYS[kind], index): name for name, kind, index in NAME_ROW.findall(header.read_text())}


def named(text, names):
    return CONTROL.sub(lambda m: names.get(m.group(0), m.group(0)), text)


def quoted(text):
    """The harness's quoting: single quotes, control bytes and others escaped."""
    out = ["'"]
    for c in text:
        if c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif c in "\\'":
            out.append("\\" + c)
        elif ord(c) < 32 or ord(c) > 126:
            out.append("\\x%02X" % ord(c))
        else:
            out.append(c)
    out.append("'")
    return "".join(out)


def word(text):
    return text if PLAIN_WORD.match(text) else quoted(text)


def time_column(since):
    return "%9s  " % ("+%d" % since)


class Entry:
    def __init__(self, at, kind, text="", key="", section="", item="", state=""):
        self.at, self.kind, self.text = at, kind, text
        self.key, self.section, self.item, self.state = key, section, item, state


def parse_command(at, text):
    """A toolbar or menu line of the earlier layout, or None for any other line."""
    m = TOOLBAR_LINE.match(text)
    if m:
        number, key, value = m.groups()
        return Entry(at, "command", key="toolbar %s %s" % (number, key), section="toolbar", item=word(key),
                     state=value)
    m = MENU_LINE.match(text)
    if m:
        menu, position, caption, value = m.groups()
        if value == "gone":
            state = value
        else:
            # "enabled, checked, Ctrl+N": the shortcut goes, the window at the end keeps it.
            parts = value.split(", ")
            state = ", ".join([parts[0]] + [p for p in parts[1:] if p in FLAGS])
        item = "-[%s]" % position if caption == "-" else word(caption)
        return Entry(at, "command", key="%s[%s] %s" % (menu, position, caption), section=menu, item=item,
                     state=state)
    return None


def parse_run(lines):
    entries = []
    for line in lines:
        if line.startswith(CONTINUATION):
            entries[-1].text += "\n" + line[len(CONTINUATION):]
            continue
        at, text = int(line[:9]), line[11:]
        if text.startswith("> "):
            entries.append(Entry(at, "step", text[2:]))
            continue
        entries.append(parse_command(at, text) or Entry(at, "event", text))
    return entries


def step_from(entries, start):
    at = start
    while at < len(entries) and entries[at].kind != "step":
        at += 1
    return at


def render_lines(entries, begin, end, since):
    """Entries [begin, end), none a step, times counted from `since`."""
    out = []

    def line(at, text):
        out.append(time_column(at - since) + text.replace("\n", "\n" + CONTINUATION) + "\n")

    i = begin
    while i < end:
        entry = entries[i]
        if entry.kind != "command":
            line(entry.at, entry.text)
            i += 1
            continue
        # The changes of one instant, up to one that names an item a second time.
        keys = []
        last = i
        while (last < end and entries[last].kind == "command" and entries[last].at == entry.at
               and entries[last].key not in keys):
            keys.append(entries[last].key)
            last += 1
        states = []
        for k in range(i, last):
            if entries[k].state not in states:
                states.append(entries[k].state)
        for state in states:
            sections = []  # [section, text]
            for k in range(i, last):
                c = entries[k]
                if c.state != state:
                    continue
                found = next((s for s in sections if s[0] == c.section), None)
                if found is None:
                    found = [c.section, word(c.section)]
                    sections.append(found)
                found[1] += " " + c.item
            line(entry.at, "commands %s: %s" % (state, "; ".join(s[1] for s in sections)))
        i = last
    return "".join(out)


def start_step(entries):
    return next((i for i, e in enumerate(entries) if e.kind == "step" and e.text == "start-up"), None)


def start_up_lines(entries):
    step = start_step(entries)
    if step is None:
        return None
    return render_lines(entries, step + 1, step_from(entries, step + 1), entries[step].at)


def render_run(entries, shared):
    step = start_step(entries)
    abbreviate = step is not None and shared is not None and start_up_lines(entries) == shared
    since = 0
    end = step_from(entries, 0)
    out = [render_lines(entries, 0, end, since)]
    i = end
    while i < len(entries):
        out.append(time_column(entries[i].at - since) + "> " + entries[i].text + "\n")
        since = entries[i].at
        end = step_from(entries, i + 1)
        if abbreviate and i == step:
            out.append(CONTINUATION + "as in %s.txt\n" % SHARED_NAME)
        else:
            out.append(render_lines(entries, i + 1, end, since))
        i = end
    return "".join(out)


def split_record(text):
    """(head up to and with "== run", run lines, the rest from the blank line before "== end state")."""
    lines = text.split("\n")
    run = lines.index(RUN_HEAD)
    end = lines.index(END_HEAD) - 1  # the blank line before it
    return "\n".join(lines[:run + 1]) + "\n", lines[run + 1:end], "\n" + "\n".join(lines[end + 1:])


def is_earlier_layout(text):
    _, run, _ = split_record(text)
    first = next(line for line in run if not line.startswith(CONTINUATION))
    return first[:9].strip().isdigit()


def shared_text(lines):
    return ("# %s: the plain start-up. The records whose start-up went the same way refer to it; times count from\n"
            "# their \"> start-up\" step.\n\n" % SHARED_NAME) + lines


def convert(text, shared):
    head, run, rest = split_record(text)
    return head + render_run(parse_run(run), shared) + rest


def read(path):
    # One character per byte, so that the bytes go through unchanged.
    return path.read_text(encoding="latin-1")


def converted_folder(source):
    """{file name: text} of every record of `source` in the new layout, and the shared start-up."""
    records = {p.name: read(p) for p in sorted(source.glob("*.txt"))}
    shared = None
    plain = records.get(PLAIN_START + ".txt")
    if plain is not None and is_earlier_layout(plain):
        shared = start_up_lines(parse_run(split_record(plain)[1]))
        records[SHARED_NAME + ".txt"] = shared_text(shared)
    elif SHARED_NAME + ".txt" in records:
        shared = records[SHARED_NAME + ".txt"].split("\n\n", 1)[1]
    names = control_names()
    out = {}
    for name, text in records.items():
        if name == SHARED_NAME + ".txt" or not is_earlier_layout(text):
            out[name] = named(text, names)
        else:
            out[name] = named(convert(text, shared), names)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("source", type=pathlib.Path, help="folder of records, either layout")
    parser.add_argument("target", type=pathlib.Path, nargs="?", help="where to write them (default: source)")
    parser.add_argument("--check", type=pathlib.Path, metavar="NEW",
                        help="compare with the records in NEW instead of writing")
    args = parser.parse_args()

    out = converted_folder(args.source)
    if args.check:
        expected = {p.name: read(p) for p in sorted(args.check.glob("*.txt"))}
        differ = sorted(name for name in out.keys() & expected.keys() if out[name] != expected[name])
        for name in differ:
            print("differs: %s" % name)
        for name in sorted(out.keys() - expected.keys()):
            print("missing in %s: %s" % (args.check, name))
        for name in sorted(expected.keys() - out.keys()):
            print("not converted from %s: %s" % (args.source, name))
        if differ or out.keys() != expected.keys():
            return 1
        print("%d records identical" % len(out))
        return 0

    target = args.target or args.source
    target.mkdir(parents=True, exist_ok=True)
    for name, text in out.items():
        (target / name).write_text(text, encoding="latin-1", newline="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
