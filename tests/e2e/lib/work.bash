# Sourced by the headless end-to-end tests: a scratch directory removed on exit, and fail.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
