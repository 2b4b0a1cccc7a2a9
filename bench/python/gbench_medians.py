"""The median real time (ns) of each benchmark of one of our Google Benchmark
binaries, for the scripts that set our side beside CPython's."""
import json
import subprocess


def medians(binary, repetitions, field="real_time", extra_args=()):
    """field: "real_time", or "cpu_time" on a loaded machine."""
    out = subprocess.run([binary, "--benchmark_format=json",
                          f"--benchmark_repetitions={repetitions}",
                          "--benchmark_report_aggregates_only=true", *extra_args],
                         check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            result[b["run_name"]] = b[field]  # ns
    return result
