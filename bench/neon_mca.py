#!/usr/bin/env python3
"""The neon path's speed estimated on paper, for want of an Arm machine: the cycles
that llvm-mca's models of two Arm cores give the kernels of an AArch64 build.

QEMU runs handsim-exact from the build and logs every instruction that generate,
scan and build_rows run; llvm-mca times whole calls of each (one call, one block)
in the order they ran, branches taken and walk steps included; a core decodes at
most a few instructions a cycle, which llvm-mca does not model, so a call takes at
least its instructions over that width. The generator floor (bench/floor.cpp, the
values one after another) is its one loop, compiled with the build's flags.
llvm-mca models the core's pipeline: not its caches, its branch predictor, nor the
walk's chain of loads from one step to the next (docs/engine.md).

  bench/neon_mca.py [BUILD_DIR]     (an AArch64 build, default build-arm64; needs
                                     qemu-user and llvm-mca 19, Debian's llvm-19)
"""
import os
import re
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build-arm64"
program = os.path.join(build, "handsim-exact")
MCA = os.environ.get("LLVM_MCA", "llvm-mca-19")
# Each core's model, and the instructions it decodes a cycle at most (N1: 4; V1: 8
# from its macro-op cache).
CORES = [("neoverse-n1", 4), ("neoverse-v1", 8)]
GHZ = 3.0
VALUES_A_TRIAL = 25.87  # generator values a trial of the original game consumes
BLOCK = 512             # values made and table starts built a block
CALLS = 12              # calls timed of each kernel, after the first two

def run(*command, **kw):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kw).stdout

def mca_cycles(asm, cpu):
    with tempfile.NamedTemporaryFile("w", suffix=".s") as f:
        f.write(asm)
        f.flush()
        out = run(MCA, "-mtriple=aarch64", f"-mcpu={cpu}", "-iterations=1", f.name)
    return int(re.search(r"Total Cycles:\s+(\d+)", out).group(1))

def as_mca_input(lines):
    """Instructions as llvm-mca reads them: every branch or address to one label."""
    out = []
    for op, args in lines:
        branch = re.fullmatch(r"b\.?(eq|ne|hs|cs|lo|cc|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)", op)
        if branch or op in ("b", "bl", "cbz", "cbnz", "tbz", "tbnz", "adrp"):
            args = re.sub(r"(^|, )(#?0x[0-9a-f]+|[0-9a-f]+|\.L\w+)$", r"\1.Lhere", args)
        out.append(f"\t{op}\t{args}")
    return ".Lhere:\n" + "\n".join(out) + "\n"

# The kernels' code: each instruction's address and text, from objdump.
symbols = {}  # name: (address, size)
for line in run("aarch64-linux-gnu-nm", "-S", program).splitlines():
    # build_rows hands the table to build_rows_of<false> (kind sets), which is timed.
    m = re.match(r"([0-9a-f]+) ([0-9a-f]+) [Tt] _ZN6engine4neon(?:12_GLOBAL__N_1)?\d+(generate|scan|build_rows_ofILb0E)E",
                 line)
    if m:
        symbols[m.group(3).replace("_ofILb0E", "")] = (int(m.group(1), 16), int(m.group(2), 16))
if len(symbols) != 3:
    sys.exit(f"{program}: the neon kernels were not found (is it an AArch64 build?)")
code = {}
for start, size in symbols.values():
    dump = run("aarch64-linux-gnu-objdump", "-d", "--no-show-raw-insn", f"--start-address={start}",
               f"--stop-address={start + size}", program)
    for line in dump.splitlines():
        m = re.match(r"\s*([0-9a-f]+):\t(\S+)\t?([^<]*?)\s*(<.*)?(//.*)?$", line)
        if m:
            code[int(m.group(1), 16)] = (m.group(2), m.group(3).strip())
addresses = sorted(code)
following = {a: b for a, b in zip(addresses, addresses[1:])}

# QEMU's log of the kernels: each block of code it translated (its first address and
# length), and each block it ran, in order.
with tempfile.TemporaryDirectory() as tmp:
    log = os.path.join(tmp, "qemu.log")
    # A user-mode QEMU loads a position-independent program at this address.
    base = 0x5500000000
    ranges = ",".join(f"{base + s:#x}+{n:#x}" for s, n in symbols.values())
    run("qemu-aarch64", "-L", "/usr/aarch64-linux-gnu", "-d", "in_asm,exec,nochain", "-dfilter", ranges,
        "-D", log, program, "--trials", "3000", "--seed", "1")
    lengths, ran, first = {}, [], None
    with open(log) as f:
        for line in f:
            m = re.match(r"0x([0-9a-f]+):", line)
            if m:
                a = int(m.group(1), 16) - base
                if first is None:
                    first = a
                    lengths[a] = 0
                lengths[first] += 1
                continue
            first = None
            m = re.match(r"Trace \d+: \S+ \[[0-9a-f]+/([0-9a-f]+)/", line)
            if m:
                ran.append(int(m.group(1), 16) - base)
if not ran or any(a not in code for a in ran):
    sys.exit("QEMU's log does not match the program's code at the expected load address")

def calls_of(start, size):
    """Each call of the kernel at start: the instructions it ran, in order."""
    calls = []
    for a in ran:
        if not start <= a < start + size:
            continue
        if a == start:
            calls.append([])
        for _ in range(lengths[a]):
            calls[-1].append(code[a])
            a = following.get(a, a)
    return calls

per_block = {}  # name: (instructions, cycles on each core, whether decoding bound them)
for name, (start, size) in symbols.items():
    timed = calls_of(start, size)[2:2 + CALLS]
    instructions = sum(len(c) for c in timed)
    asm = as_mca_input([i for c in timed for i in c])
    cycles = [(mca_cycles(asm, cpu), instructions / width) for cpu, width in CORES]
    per_block[name] = (instructions / len(timed), [max(c) / len(timed) for c in cycles],
                       [bound > mca for mca, bound in cycles])

# The generator floor: the loop of bench/floor.cpp, as the build compiles it.
flags = open(os.path.join(build, "bench/CMakeFiles/handsim_floor.dir/flags.make")).read()
compile_flags = " ".join(re.findall(r"^CXX_(?:DEFINES|INCLUDES|FLAGS) = (.*)$", flags, re.M)).split()
source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "floor.cpp")
asm = run("aarch64-linux-gnu-g++", *compile_flags, "-S", "-o", "-", source)
main = asm[asm.index("\nmain:"):]
loop = re.search(r"\n(\.L\d+):\n(.*?\n\s*b\.?ne\s+\1\n)", main, re.S).group(2)
body = [tuple((l.strip().split(None, 1) + [""])[:2]) for l in loop.splitlines() if not l.strip().startswith(".")]
floor = [max(mca_cycles(as_mca_input(body * 100), cpu), 100 * len(body) / width) / 100 for cpu, width in CORES]

blocks = VALUES_A_TRIAL / BLOCK
print(f"Cycles a call (a block of {BLOCK} values; scan: 576 positions), and ns a trial of {VALUES_A_TRIAL} values "
      f"at {GHZ} GHz:")
print(f"{'':16}{'instructions':>12}" + "".join(f"{cpu:>24}" for cpu, _ in CORES))
total = [0.0] * len(CORES)
for name in ("generate", "scan", "build_rows"):
    count, cycles, decoding = per_block[name]
    row = f"{name:16}{count:12.0f}"
    for i, c in enumerate(cycles):
        total[i] += c * blocks / GHZ
        row += f"{'*' if decoding[i] else '':>5}{c:8.0f} = {c * blocks / GHZ:5.1f} ns"
    print(row)
print(f"{'the kernels':16}{'':12}" + "".join(f"{t:21.1f} ns" for t in total))
floor_ns = [c * VALUES_A_TRIAL / GHZ for c in floor]
print(f"{'floor, a value':16}{len(body):12}" + "".join(f"{c:13.2f} = {ns:5.1f} ns" for c, ns in zip(floor, floor_ns)))
print("(* bound by the instructions the core decodes a cycle, " + ", ".join(f"{cpu} {w}" for cpu, w in CORES) + ")")
for (cpu, _), t, f in zip(CORES, total, floor_ns):
    print(f"{cpu}: {t:.0f} ms per million trials, {t / f:.2f} of the floor ({f:.0f} ms)")
