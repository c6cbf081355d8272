#!/usr/bin/env bash
# The programs and tests built for AArch64 Linux and run under QEMU's user-mode
# emulation (Debian's g++-aarch64-linux-gnu and qemu-user): every test passes; the
# engine's and the kernels' tests of the neon path among them run and pass, not skipped;
# `handsim-exact --version` names the neon path; and handsim prints its line.
#
#   tests/arm64.sh [BUILD_DIR]      (from the source folder; default: build-arm64)
set -euo pipefail
build=${1:-build-arm64}
for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
    command -v "$tool" >/dev/null || { echo "$tool not found (Debian: g++-aarch64-linux-gnu, qemu-user)"; exit 1; }
done
run=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== AArch64: cross-built"
cmake -S . -B "$build" --toolchain cmake/aarch64-linux-gnu.cmake -DHANDSIM_WERROR=ON
cmake --build "$build" -j"$(nproc)"
tests=$build/tests/handsim_tests
for program in "$build/handsim" "$build/handsim-exact" "$tests"; do
    machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
    [[ $machine == AArch64 ]] || fail "$program is built for '$machine', not AArch64"
done
((failures == 0)) || exit 1

echo "== AArch64: every test, under QEMU"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" | tee "$dir/ctest.log"

echo "== AArch64: the neon path's engine and kernel tests ran and passed, none skipped"
# From the run above, whose lines name each test and its result.
neon=0
while IFS=$'\t' read -r name result; do
    neon=$((neon + 1))
    [[ $result == Passed ]] || fail "$name: $result, not passed"
done < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\/neon\) .*[ .]\(Passed\|\*\*\*[A-Za-z]*\) .*/\1\t\2/p' "$dir/ctest.log")
((neon >= 8)) || fail "only $neon neon tests found"

echo "== AArch64: the engine chooses neon, and handsim prints its line"
version=$("${run[@]}" "$build/handsim-exact" --version 2>&1) || fail "--version failed"
[[ $version =~ ^handsim-exact\ [0-9.]+\ \(engine:\ neon\)$ ]] ||
    fail "handsim-exact --version says '$version', not engine: neon"
status=0
"${run[@]}" "$build/handsim" >"$dir/report" 2>"$dir/errors" || status=$?
((status == 0)) || fail "handsim exited with status $status: $(cat "$dir/errors")"
[[ ! -s $dir/errors ]] || fail "handsim wrote to standard error: $(cat "$dir/errors")"
grep -Eq '^ total : [0-9]+ tests bons sur 10000000$' "$dir/report" || fail "handsim printed: $(cat "$dir/report")"

if ((failures > 0)); then
    echo "$failures checks failed"
    exit 1
fi
echo "== AArch64: all checks passed ($neon neon tests; $version)"
