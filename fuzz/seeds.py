#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are the cases of the test fixtures, encoded in each target's input
layout (see the comment at the top of each fuzzer). Run it again after a
layout changes; the files it writes are kept in the repository."""
import csv
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def raw(x):
    """A value as fuzz::draw_double reads it raw: kind 0, 8 bytes."""
    return b"\x00" + struct.pack("<d", x)


# ---- categorize ---------------------------------------------------------

FLAGS = {0: 0, 1: 1, -1: 2, 2: 3}
DEBUG = {0: 0, 1: 3, 2: 5, -1: 7}


def count_byte(c):
    assert -3 <= c <= 60
    return bytes([c + 3])


def categorize(normal, abnormal, flag=0, max_categories=10, idebug=0, cases=0):
    """cases: 0 for numCases equal to the cases, -k below, +k above."""
    if cases == 0:
        mode = 0
    elif cases < 0:
        mode = ((-cases - 1) << 2) | 1
    else:
        mode = ((cases - 1) << 2) | 2
    head = count_byte(len(normal)) + count_byte(len(abnormal))
    head += bytes([max_categories + 3, mode, FLAGS[flag], DEBUG[idebug]])
    return head + b"".join(raw(v) for v in normal + abnormal)


def categorize_seeds():
    # Three normal and three abnormal cases in four truth runs.
    four_runs = ([1, 2, 5], [3, 4, 6])
    seeds = {
        "four_runs_larger": categorize(*four_runs),
        "four_runs_smaller": categorize(*four_runs, flag=1),
        "four_runs_report": categorize(*four_runs, idebug=1),
        "four_runs_trace": categorize(*four_runs, idebug=2),
        "fewer_cases": categorize(*four_runs, cases=-4),
        "more_cases": categorize(*four_runs, cases=3),
        "no_normal": categorize([], [4, 2, 9]),
        "no_abnormal": categorize([4, 2], []),
        "nothing": categorize([], [], cases=3),
        "one_category": categorize(*four_runs, max_categories=1),
        "zero_categories": categorize(*four_runs, max_categories=0),
        "negative_bound": categorize(*four_runs, max_categories=-3),
        "ties": categorize([0.3, 0.1, 0.7, 0.7], [0.2, 0.9, 0.8, 0.7], max_categories=3),
        "merged": categorize([1.0, 1.0 + 2**-52, 1.0 + 2**-51, 3, 3], [2, 4, 1.0 + 2**-52]),
        "extreme_values": categorize([-0.0, float("inf"), 5e-324, 2**-1021],
                               [0.0, float("-inf"), float("nan"), 1.7976931348623157e308],
                               max_categories=3, idebug=1),
        # -inf as the highest value of the lowest run: its category must not
        # stay empty.
        "minus_inf_below_a_boundary": categorize(
            [-0.0, float("inf"), 5e-324, 2**-1021],
            [0.0, float("-inf"), 2**-703, float.fromhex("0x1.fffffffffp+1023")],
            max_categories=3, idebug=1),
    }
    # The bundled data set: 30 cases of each class, one measurement each.
    rows = list(csv.DictReader(open(os.path.join(ROOT, "examples", "data",
                                                 "breast_cancer_wisconsin.csv"))))
    for column in ("mean_radius", "worst_concave_points"):
        normal = [float(r[column]) for r in rows if r["truth"] == "0"][:30]
        abnormal = [float(r[column]) for r in rows if r["truth"] == "1"][:30]
        seeds["bundled_" + column] = categorize(normal, abnormal, max_categories=5, idebug=1)
    for name, data in seeds.items():
        write("categorize", name, data)


# ---- format -------------------------------------------------------------

def c_strings(path):
    """The string literals of a C++ source, unescaped."""
    import re
    text = open(path).read()
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text):
        yield m.group(1).encode().decode("unicode_escape")


def format_seeds():
    texts = set()
    for source in ("tests/textout/fixed_record_test.cpp", "engine/report.cpp"):
        for s in c_strings(os.path.join(ROOT, source)):
            if s.startswith("(") and s.endswith(")"):
                texts.add(s)
    # Items for whatever the walk asks: texts, integers and doubles alike
    # read from these bytes.
    payload = b"".join(raw(v) for v in (0.25, -123.456, 1e-101, 9.9999996, 2.5, -0.0))
    writes = bytes([3, 0, 8]) + payload + bytes([1, 3]) + payload + bytes([2, 4]) + payload
    for i, text in enumerate(sorted(texts)):
        data = text.encode("latin-1")
        head = bytes([len(data)]) if len(data) < 255 else bytes([255, len(data) - 255, 0])
        write("format", "text_%02d" % i, head + data + writes)


# ---- decimal ------------------------------------------------------------

def decimal_seeds():
    """Values of the text-record tests, each with the fields they are shown in."""
    values = [0.25, -0.25, 0.015625, 0.375, 2.5, 3.5, 123.456, 1 / 3, 0.1, 0.1 + 0.2, 2 / 3,
              0.09, 1.5e-5, 1e15, 9999999999999998.0, 1e16, 1e100, 1e-100, 1e-101, 1e197,
              1e200, 2.0**60, 9.9999996, 99999.9999996, 99999.9999995, 100 - 2**-46, 0.05,
              5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -0.0, 0.0,
              float("inf"), float("-inf"), float("nan")]
    fields = [("F", 12, 5), ("F", 4, 2), ("F", 25, 20), ("F", 22, 1), ("F", 300, 2),
              ("F", 4, 0), ("F", 1, 0), ("E", 14, 6), ("E", 30, 20), ("E", 9, 3)]
    tail = b"".join(bytes([0 if k == "F" else 1]) + struct.pack("<HH", w - 1, d)
                    for k, w, d in fields)
    for i, v in enumerate(values):
        write("decimal", "value_%02d" % i, struct.pack("<d", v) + tail)


# ---- numerics -----------------------------------------------------------

def numerics_seeds():
    """Cases of the numerical tests: selector byte, then raw arguments."""
    def case(selector, *values, objective=None):
        data = bytes([selector])
        if objective is not None:
            shape, a, b, c = objective
            data += bytes([shape]) + raw(a) + raw(b) + raw(c) + bytes([0])
        return data + b"".join(raw(v) for v in values)

    phi_196 = 0.9750021048517795
    seeds = {
        "phi_0": case(0, 0.0, 1.0, 0.5),
        "phi_tail": case(0, 38.1, -38.1, 2.0),
        "phi_1_96": case(0, 1.96, -1.96, 0.25),
        "zdev_0975": case(1, 0.975),
        "zdev_1": case(1, 1.0),
        "zdev_0": case(1, 0.0),
        "zdev_tiny": case(1, 5e-324),
        "zdev_near_1": case(1, 1 - 2**-53),
        "bivariate_0": case(2, 0.0, 0.0, 0.5),
        "bivariate_tails": case(2, 6.6, -1.0, -0.9999999999),
        "owen": case(3, 0.5, 1.0, 1e-6),
        "owen_far": case(3, 10.0, 0.5, 0.0),
        "bracket_quadratic": case(4, 0.0, 1.0, objective=(0, 2.0, 1.0, 0.0)),
        "minimise_quadratic": case(5, -1.0, 0.3, 1.0, 1e-8, objective=(0, 0.3, 1.0, 0.0)),
        "minimise_huge": case(5, -1e300, 1e290, 1e300, 0.0, objective=(1, 0.0, 1.0, 0.0)),
        "root_phi": case(6, 0.0, 1.9, 2.0, 1e-10, objective=(7, 1.0, phi_196, 0.0)),
        "root_phi_unbracketed": case(6, 0.0, 2.0, 2.1, 1e-10, objective=(7, 1.0, phi_196, 0.0)),
        "root_cubic": case(6, 0.0, -10.0, 2.0, 1e-10, objective=(9, 6.0, 0.0, 0.0)),
    }
    for name, data in seeds.items():
        write("numerics", name, data)


# ---- trace --------------------------------------------------------------

def trace_seeds():
    """Items of the trace-writer tests: operation byte, label, arguments."""
    def label(text):
        return bytes([len(text)]) + text.encode()

    def ints(*values):
        return b"".join(struct.pack("<i", v) for v in values)

    def counts(neg, pos):
        # extent byte, then per category the two count bytes (below 240).
        return bytes([len(neg) + 3]) + b"".join(bytes([n, p]) for n, p in zip(neg, pos))

    long_label = "A" * 85 + "   "
    # More than 80 leading blanks: the shown part of the label is blank.
    blank_shown_label = " " * 90 + "after the shown part"
    seeds = {
        "int": bytes([1]) + label("numNormal") + ints(2),
        "double": bytes([2]) + label("x") + raw(0.25),
        "logical": bytes([3]) + label("POSITIVEISLARGE") + ints(1),
        "message": bytes([0]) + label("x") + label("Calling CATGRZ ..."),
        "text": bytes([4]) + label(long_label) + label("some text   ") + label(""),
        "int_vector": bytes([5]) + label("CATO") + bytes([3 + 4]) + ints(2, 0, 1, 7),
        "double_vector": bytes([6]) + label("v") + bytes([3 + 12]) +
                         b"".join(raw(v) for v in range(12)),
        "index_range": bytes([8]) + label("v") + bytes([3 + 5, 2]) +
                       b"".join(raw(v) for v in (1.5, -2, 3, 1e300, float("nan"))),
        "matrix": bytes([10]) + label("INPUT_DATA") + bytes([3 + 2, 3 + 3, 1]) +
                  b"".join(raw(v) for v in (1.25, 4, 2.5, 1.75, 0, 6)),
        "text_blank_shown_label": bytes([4]) + label(blank_shown_label) + label("some text") +
                                  label(""),
        "matrix_blank_shown_label": bytes([10]) + label(blank_shown_label) + bytes([3 + 2, 3 + 3, 1]) +
                                    b"".join(raw(v) for v in (1.25, 4, 2.5, 1.75, 0, 6)),
        "matrix_transposed": bytes([10]) + label("INPUT_DATA") + bytes([3 + 2, 3 + 3, 2]) +
                             b"".join(raw(v) for v in (1.25, 4, 2.5, 1.75, 0, 6)),
        "columns": bytes([13]) + label("M") + bytes([3 + 2, 3 + 3, 2]) +
                   b"".join(raw(v) for v in range(6)),
        "collapse": bytes([14]) + label("c") + counts([2, 3, 0, 0, 1], [0, 0, 4, 0, 1]) + bytes([1]),
        "collapse_empty_first": bytes([15]) + label("c") + counts([0, 3, 5], [0, 0, 0]) + bytes([2]),
    }
    for name, data in seeds.items():
        write("trace", name, data)


if __name__ == "__main__":
    categorize_seeds()
    format_seeds()
    decimal_seeds()
    numerics_seeds()
    trace_seeds()
