#!/usr/bin/env python3
"""Instructions per block of the audio path, counted by valgrind's callgrind:
the same for the same binary and inputs whatever else the machine does, so
two builds can be set side by side on a busy machine.

    bench/instructions.py BENCH [BENCH2] [--filter REGEX]

runs each engine benchmark of looper_bench (audio/engine/...) under callgrind
and prints the instructions of one LoopEngine::processReplacing call; with
two binaries, both and their ratio.
"""
import argparse
import re
import subprocess
import tempfile


def benchmark_names(bench, pattern):
    listed = subprocess.run([bench, "--benchmark_list_tests"], capture_output=True, text=True,
                            check=True).stdout.split()
    return [name for name in listed if name.startswith("audio/engine/") and re.search(pattern, name)]


def instructions_per_block(bench, name):
    with tempfile.NamedTemporaryFile(suffix=".callgrind") as out:
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.name,
                        "--toggle-collect=*engineBlocks*", bench,
                        "--benchmark_filter=^" + re.escape(name) + "$",
                        "--benchmark_min_time=0.01"],
                       capture_output=True, check=True)
        tree = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=calling",
                               out.name], capture_output=True, text=True, check=True).stdout
    for line in tree.splitlines():
        found = re.match(r"\s*([\d,]+) .*>\s+\S*:quarvine::LoopEngine::processReplacing\(.*\((\d[\d,]*)x\)",
                         line)
        if found:
            return int(found.group(1).replace(",", "")) / int(found.group(2).replace(",", ""))
    raise RuntimeError("no processReplacing call counted for " + name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("benches", nargs="+")
    parser.add_argument("--filter", default=".")
    args = parser.parse_args()
    names = benchmark_names(args.benches[0], args.filter)
    header = "| benchmark | " + " | ".join(args.benches) + (" | ratio |" if len(args.benches) == 2 else " |")
    print(header)
    print("|---" * (len(args.benches) + 1 + (len(args.benches) == 2)) + "|")
    for name in names:
        counts = [instructions_per_block(bench, name) for bench in args.benches]
        row = "| " + name + " | " + " | ".join(f"{c:.0f}" for c in counts)
        if len(counts) == 2:
            row += f" | {counts[1] / counts[0]:.3f}"
        print(row + " |")


if __name__ == "__main__":
    main()
