"""CPython timings of the runtime operations that bench/*_bench.cpp time.

Run: python3 bench/python/runtime_ops.py
Prints nanoseconds per operation (best of five timeit repeats), for the
comparison table in bench/README.md.
"""
import re
import timeit

CASES = [
    # arith_bench
    ("float +", "x + y", "x = 1.5; y = 2.25"),
    ("float *", "x * y", "x = 1.5; y = 2.25"),
    ("float /", "x / y", "x = 1.5; y = 2.25"),
    ("int +", "i + j", "i = 12345; j = 678"),
    ("int *", "i * j", "i = 12345; j = 678"),
    ("int * float", "i * y", "i = 12345; y = 2.25"),
    ("acc = acc * 1.0000001 + 0.5", "acc = acc * 1.0000001 + 0.5", "acc = 1.0"),
    # text_bench
    ("repr(0.1 + 0.2)", "repr(x)", "x = 0.1 + 0.2"),
    ("repr(1234.5678)", "repr(x)", "x = 1234.5678"),
    ("repr(6.02214076e23)", "repr(x)", "x = 6.02214076e23"),
    ("repr(1.5e-7)", "repr(x)", "x = 1.5e-7"),
    ("format(0.1 + 0.2, '.12g')", "format(x, '.12g')", "x = 0.1 + 0.2"),
    ("format(1234.5678, '.12g')", "format(x, '.12g')", "x = 1234.5678"),
    ("format(6.02214076e23, '.12g')", "format(x, '.12g')", "x = 6.02214076e23"),
    ("format(1.5e-7, '.12g')", "format(x, '.12g')", "x = 1.5e-7"),
    # pyfmt_bench
    ("format(1234.5678, ',.2f')", "format(x, ',.2f')", "x = 1234.5678"),
    ("format(255, '#x')", "format(n, '#x')", "n = 255"),
    # pyre_bench
    ("p.search(t)", "p.search(t)",
     "import re; p = re.compile(r'(\\d+)\\s*(mM|uM|nM)'); t = 'Substrate at 25 mM in Tris buffer'"),
    ("re.search(pattern, t)", "re.search(r'(\\d+)\\s*(mM|uM|nM)', t)",
     "import re; t = 'Substrate at 25 mM in Tris buffer'"),
    # methods_bench
    ("s.upper()", "s.upper()", "s = 'ATGCGTACGTTAGC'"),
    ("s.lower()", "s.lower()", "s = 'ATGCGTACGTTAGC'"),
    ("s.replace('T', 'U')", "s.replace('T', 'U')", "s = 'ATGCGTACGTTAGC'"),
    ("s.find('TAG')", "s.find('TAG')", "s = 'ATGCGTACGTTAGC'"),
    ("s.count('G')", "s.count('G')", "s = 'ATGCGTACGTTAGC'"),
    ("s.split('G')", "s.split('G')", "s = 'ATGCGTACGTTAGC'"),
    ("'25 mM Tris pH 7.4'.split()", "t.split()", "t = '25 mM Tris pH 7.4'"),
    ("'straße für ΟΔΟΣ'.upper()", "u.upper()", "u = 'straße für ΟΔΟΣ'"),
]


def main():
    for label, stmt, setup in CASES:
        timer = timeit.Timer(stmt, setup)
        number, _ = timer.autorange()
        best = min(timer.repeat(repeat=5, number=number)) / number
        print(f"{best * 1e9:10.1f} ns  {label}")


if __name__ == "__main__":
    main()
