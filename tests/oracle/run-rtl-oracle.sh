#!/usr/bin/env bash
# Builds the Free Pascal oracle and runs the differential test of the run-time routines against
# it. Exits 77 (reported as skipped) where Free Pascal is not installed.
#   run-rtl-oracle.sh <rtl_oracle_test binary> <rtl_oracle.pas> <build dir for the oracle>
set -euo pipefail
test_binary=$1 source=$2 out=$3

if ! command -v fpc >/dev/null 2>&1; then
    echo "rtl_oracle: fpc not found, skipped"
    exit 77
fi
mkdir -p "$out"
# -O2, output and unit files beside the binary; -Sd is the Delphi mode the source also names.
fpc -Sd -O2 -v0 -FE"$out" -FU"$out" -o"$out/rtl_oracle" "$source" >"$out/fpc.log" 2>&1 || {
    cat "$out/fpc.log"
    exit 1
}
LIGNOSCOPE_RTL_ORACLE="$out/rtl_oracle" exec "$test_binary"
