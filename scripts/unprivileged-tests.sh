#!/usr/bin/env bash
# Runs the Qt-free test programs again as an ordinary user when the test command runs as
# root: permissions do not stop root, so the tests of what they stop skip under root and
# would otherwise never run in CI. Usage: scripts/unprivileged-tests.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the permission tests ran with the others"
    exit 0
fi

user=nobody
run_as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups --)
programs=("$build/tests/engine_tests" "$build/tests/commands_tests" "$build/tests/faults/fault_tests"
          "$build/tests/cli/cli_tests")

for program in "${programs[@]}"; do
    if ! "${run_as_user[@]}" test -x "$program"; then
        echo "error: $user cannot reach $program; put the build where other users can read it" >&2
        exit 1
    fi
done

scratch="$(mktemp -d)"
chmod 1777 "$scratch"
trap 'rm -rf "$scratch"' EXIT
for program in "${programs[@]}"; do
    echo "-- $(basename "$program") as $user"
    (cd "$scratch" && env HOME="$scratch" TMPDIR="$scratch" "${run_as_user[@]}" "$program" --gtest_brief=1)
done
