"""Runs the worked example of every capability through its CPython mirror
(bench/python/<topic>.py, each a module that imports bio_common) and
compares what the mirror returns with what our solve returned, as
tests/cell-molecular-biology/data/worked_examples.txt records it: every
output, each float bit for bit, each int, str and list item by item, and the
SI inputs the record lists against the mirror's arguments of the same name.

The bodies are written operation by operation as their mirrors, so that a
body and its mirror give the same doubles; worked_examples_test holds the
code to the record, and this holds the record to the mirrors, so a body
whose floats change while the record is rewritten shows here.

Usage: /usr/bin/python3 bench/python/mirror_parity.py [--record PATH] [--any-python]

Exits 0 when every worked example of the record has a mirror example and
every output agrees, 1 otherwise (each difference on its own line), 2 on
usage (another interpreter without --any-python, an unreadable record).
"""

import argparse
import importlib
import inspect
import json
import math
import os
import platform
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RECORD = os.path.join(ROOT, "tests", "cell-molecular-biology", "data", "worked_examples.txt")
REFERENCE_PYTHON = "/usr/bin/python3"
ID_PREFIX = "cmb_"  # the mirrors name an example by its id without it


def mirror_topics():
    """The mirrors: the modules here that import bio_common, sorted."""
    found = []
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".py") or name == "bio_common.py":
            continue
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            if re.search(r"^from bio_common import", f.read(), re.M):
                found.append(name[: -len(".py")])
    return found


def read_examples(path):
    """id -> {"out": {name: value}, "si": {name: float}} of each "example" record.

    An output line is `out <name> = <JSON value> <unit>`: the value is read
    as JSON (an int stays an int, a float keeps its shortest text's double)
    and the unit after it is not compared. An input line is `si <name> = <double>`."""
    examples = {}
    current = None
    decoder = json.JSONDecoder()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("== "):
                label = line[3:]
                current = None
                if label.startswith("example "):
                    current = examples.setdefault(label[len("example "):], {"out": {}, "si": {}})
            elif current is not None and line.startswith("out "):
                name, text = line[4:].split(" = ", 1)
                current["out"][name] = decoder.raw_decode(text)[0]
            elif current is not None and line.startswith("si "):
                name, text = line[3:].split(" = ", 1)
                current["si"][name] = float(text)
    return examples


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def difference(ours, theirs, where):
    """Why two output values differ, or None: type by type, floats by their bits."""
    if isinstance(ours, list) or isinstance(theirs, (list, tuple)):
        if not (isinstance(ours, list) and isinstance(theirs, (list, tuple))):
            return f"{where}: recorded {ours!r}, mirror {theirs!r}"
        if len(ours) != len(theirs):
            return f"{where}: recorded {len(ours)} items, mirror {len(theirs)}"
        for i, (a, b) in enumerate(zip(ours, theirs)):
            why = difference(a, b, f"{where}[{i}]")
            if why:
                return why
        return None
    if type(ours) is not type(theirs):
        return f"{where}: recorded {ours!r} ({type(ours).__name__}), " \
               f"mirror {theirs!r} ({type(theirs).__name__})"
    if isinstance(ours, float):
        if bits(ours) == bits(theirs):
            return None
        apart = ""
        if math.isfinite(ours) and math.isfinite(theirs) and (ours < 0) == (theirs < 0):
            apart = f" ({bits(theirs) - bits(ours):+d} units in the last place)"
        return f"{where}: recorded {ours!r}, mirror {theirs!r}{apart}"
    return None if ours == theirs else f"{where}: recorded {ours!r}, mirror {theirs!r}"


def compare(example_id, recorded, fn, args):
    """The differences between one recorded example and its mirror's run."""
    problems = []
    params = list(inspect.signature(fn).parameters)
    given = dict(zip(params, args))
    for name, value in recorded["si"].items():
        if name not in given:
            problems.append(f"{example_id}: the record's input {name} is no argument of the mirror")
        elif not isinstance(given[name], (int, float)) or bits(float(given[name])) != bits(value):
            problems.append(f"{example_id}: input {name} recorded {value!r}, "
                            f"the mirror's example gives {given[name]!r}")
    try:
        result = fn(*args)
    except Exception as e:  # the mirror refused its own worked example
        return problems + [f"{example_id}: the mirror raised {type(e).__name__}: {e}"]
    if set(result) != set(recorded["out"]):
        problems.append(f"{example_id}: outputs recorded {sorted(recorded['out'])}, "
                        f"mirror {sorted(result)}")
    for name, value in recorded["out"].items():
        if name in result:
            why = difference(value, result[name], f"{example_id}: {name}")
            if why:
                problems.append(why)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--record", default=RECORD, help="the worked-example record to compare with")
    parser.add_argument("--any-python", action="store_true",
                        help=f"allow an interpreter other than {REFERENCE_PYTHON}")
    args = parser.parse_args()
    if os.path.realpath(sys.executable) != os.path.realpath(REFERENCE_PYTHON) and not args.any_python:
        print(f"mirror_parity.py: this is {sys.executable} (Python {platform.python_version()}); "
              f"the parity is kept with {REFERENCE_PYTHON}, or give --any-python", file=sys.stderr)
        return 2
    try:
        examples = read_examples(args.record)
    except (OSError, ValueError) as e:
        print(f"mirror_parity.py: cannot read {args.record}: {e}", file=sys.stderr)
        return 2
    if not examples:
        print(f"mirror_parity.py: no worked example in {args.record}", file=sys.stderr)
        return 2

    sys.path.insert(0, HERE)
    problems, mirrored, agreeing = [], set(), 0
    for topic in mirror_topics():
        module = importlib.import_module(topic)
        for name, fn, fn_args in module.EXAMPLES:
            example_id = ID_PREFIX + name
            if example_id in mirrored:
                problems.append(f"{example_id}: two mirror examples ({topic})")
                continue
            mirrored.add(example_id)
            if example_id not in examples:
                problems.append(f"{example_id}: mirrored in {topic}.py but not in the record")
                continue
            found = compare(example_id, examples[example_id], fn, fn_args)
            problems += found
            agreeing += not found
    for example_id in sorted(set(examples) - mirrored):
        problems.append(f"{example_id}: recorded but no mirror runs it")

    print(f"CPython {platform.python_version()} ({sys.executable}); record {args.record}")
    for p in problems:
        print("differs: " + p)
    print(f"{agreeing} of {len(examples)} worked examples agree with their mirror bit for bit")
    return 0 if not problems and agreeing == len(examples) else 1


if __name__ == "__main__":
    sys.exit(main())
