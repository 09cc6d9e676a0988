#!/usr/bin/env bash
# Runs the Qt-free test programs again as an ordinary user when the test command runs as
# root: permissions do not stop root, so the tests of what they stop skip under root and
# would otherwise never run in CI. The programs (and the kelmora-cli the command-line tests
# start) are copied into a scratch folder the user can reach, so that a clone in a folder
# other users cannot enter (under /root, in a mktemp -d folder) runs them alike.
# Usage: scripts/unprivileged-tests.sh BUILD_DIR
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

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The programs, readable and runnable by all, and the user's own place to work beside them.
mkdir "$scratch/bin" "$scratch/work"
cp "${programs[@]}" "$build/cli/kelmora-cli" "$scratch/bin/"
chmod 755 "$scratch" "$scratch/bin" "$scratch/bin/"*
chmod 1777 "$scratch/work"
for program in "${programs[@]}"; do
    copy="$scratch/bin/$(basename "$program")"
    echo "-- $(basename "$program") as $user"
    (cd "$scratch/work" && env HOME="$scratch/work" TMPDIR="$scratch/work" \
        KELMORA_CLI_BINARY="$scratch/bin/kelmora-cli" "${run_as_user[@]}" "$copy" --gtest_brief=1)
done
