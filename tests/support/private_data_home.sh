#!/bin/sh
# Runs a test script with a library of its own, as every test program has
# (private_data_home.cpp): a fresh XDG_DATA_HOME, removed afterwards.
data="$(mktemp -d "${TMPDIR:-/tmp}/quintrel-data-$$-XXXXXX")" || exit 1
trap 'rm -rf "$data"' EXIT INT TERM
XDG_DATA_HOME="$data" QUINTREL_TEST_DATA_HOME="$data" "$@"
