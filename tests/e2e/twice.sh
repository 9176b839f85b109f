#!/usr/bin/env bash
# Runs an end-to-end flow, and once more when the first attempt fails; the test fails only
# when both do.
set -u
script=$1
shift
bash "$script" "$@" && exit 0
echo "== the first attempt failed; once more from the start"
bash "$script" "$@"
