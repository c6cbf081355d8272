#!/usr/bin/env bash
# The engine on processors without its fast instruction sets, under QEMU's user-mode
# emulation (Debian's qemu-user; QEMU 7.2 emulates AVX2 but not AVX-512):
#   -cpu max      AVX2, no AVX-512: the engine and kernel tests pass with the avx512
#                 ones skipped, and `handsim-exact --version` names the avx2 path;
#   -cpu Nehalem  no AVX: the same tests pass with every AVX2 and AVX-512 one skipped,
#                 --version names the plain loop, and handsim prints its line.
# First, without an emulator: no AVX instruction lies in the programs outside the
# AVX kernels, since the code every path shares (static initialisers included) must
# run on any x86-64 processor.
#
#   tests/emulated_cpus.sh [BUILD_DIR]      (a Linux x86-64 build; default: build)
set -euo pipefail
build=${1:-build}
tests=$build/tests/handsim_tests
for program in "$build/handsim" "$build/handsim-exact" "$tests"; do
    [[ -x $program ]] || { echo "no $program: build first"; exit 1; }
done
command -v qemu-x86_64 >/dev/null || { echo "qemu-x86_64 not found (Debian: qemu-user)"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== AVX instructions only in the AVX kernels"
for program in "$build/handsim" "$build/handsim-exact" "$tests"; do
    # Each function holding a VEX- or EVEX-encoded instruction (all named v... in AT&T
    # syntax) or naming a ymm, zmm or mask register.
    objdump -d --no-show-raw-insn -C "$program" |
        awk '/^[0-9a-f]+ <.*>:$/ { fn = $0; next }
             $2 ~ /^v/ || /%(ymm|zmm|k[0-7])/ { print fn }' | sort -u >"$dir/functions"
    # (The kernels' own functions, and any of Highway's AVX2 or AVX-512 ops they do not inline.)
    outside=$(grep -Ev '<([^<>]* )?(engine::(avx2|avx512)|hwy::N_AVX[23])::' "$dir/functions" |
        head -n 10 || true)
    [[ -z $outside ]] || fail "$program: AVX instructions outside the AVX kernels, in (the first 10):"$'\n'"$outside"
    if [[ $program == "$build/handsim" ]] && ! grep -q 'engine::avx2::' "$dir/functions"; then
        fail "$program: no AVX2 kernels found (is this an x86-64 build?)"
    fi
done

# The engine's tests and the kernels' tests, split among the machine's cores. Emulated,
# the slowest of them takes about a minute on a quiet machine, so the watchdog's limit
# is five minutes here, not one: still short of what a loop that never ends takes.
filter='Engine.*:Paths/EnginePath.*:Kernels.*:InstructionSets/FastKernels.*'
export HANDSIM_TEST_SECONDS=${HANDSIM_TEST_SECONDS:-300}
shards=$(nproc)

# Runs the tests under a processor model; checks that every test whose path is among
# the skipped (a regular expression) was skipped and every other one passed, and that
# handsim-exact names the given path as the one the engine runs.
check_model() {
    local model=$1 skipped=$2 chosen=$3
    echo "== -cpu $model: tests pass, ${skipped//|/ and } skipped, the engine chooses $chosen"
    local shard pids=() failed=0
    for ((shard = 0; shard < shards; shard++)); do
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
            qemu-x86_64 -cpu "$model" "$tests" --gtest_filter="$filter" --gtest_output="xml:$dir/$model.$shard.xml" \
            >"$dir/$model.$shard.log" 2>&1 &
        pids+=($!)
    done
    for shard in "${!pids[@]}"; do
        if ! wait "${pids[shard]}"; then
            cat "$dir/$model.$shard.log"
            failed=1
        fi
    done
    if ((failed)); then
        fail "-cpu $model: the tests failed"
        return
    fi
    local cases=0 name result
    while IFS=$'\t' read -r name result; do
        cases=$((cases + 1))
        if [[ $name =~ /($skipped)$ ]]; then
            [[ $result == skipped ]] || fail "-cpu $model: $name: $result, not skipped"
        else
            [[ $result == completed ]] || fail "-cpu $model: $name: $result, not run"
        fi
    done < <(sed -n 's/.*<testcase name="\([^"]*\)".* result="\([a-z]*\)".*/\1\t\2/p' "$dir/$model".*.xml)
    ((cases >= 20)) || fail "-cpu $model: only $cases tests ran"
    local version
    version=$(qemu-x86_64 -cpu "$model" "$build/handsim-exact" --version 2>&1) || fail "-cpu $model: --version failed"
    [[ $version =~ ^handsim-exact\ [0-9.]+\ \(engine:\ $chosen\)$ ]] ||
        fail "-cpu $model: handsim-exact --version says '$version', not engine: $chosen"
}

check_model max 'avx512' avx2
check_model Nehalem 'avx2|avx512' plain

echo "== -cpu Nehalem: handsim prints its line"
status=0
qemu-x86_64 -cpu Nehalem "$build/handsim" >"$dir/report" 2>"$dir/errors" || status=$?
((status == 0)) || fail "handsim exited with status $status: $(cat "$dir/errors")"
[[ ! -s $dir/errors ]] || fail "handsim wrote to standard error: $(cat "$dir/errors")"
grep -Eq '^ total : [0-9]+ tests bons sur 10000000$' "$dir/report" ||
    fail "handsim printed: $(cat "$dir/report")"

if ((failures > 0)); then
    echo "$failures checks failed"
    exit 1
fi
echo "== emulated processors: all checks passed"
