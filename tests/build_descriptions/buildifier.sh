#!/usr/bin/env bash
# Every Bazel file of the project (the BUILD files, WORKSPACE and MODULE.bazel files, .bzl files,
# the test hosts' and stand-ins' too) as buildifier formats it, with no lint warning of any kind.
# .ci/run runs it, and the test buildifier, which is skipped (exit 77) where buildifier is missing.
#   tests/build_descriptions/buildifier.sh BUILDIFIER SOURCE_DIR
set -euo pipefail
buildifier=$1
cd "$2"
if ! command -v "$buildifier" >/dev/null 2>&1; then
  echo "buildifier is not installed (npm's @bazel/buildifier): the Bazel files are not checked"
  exit 77
fi
patterns=('*.bzl' '*.bazel' '*BUILD' '*WORKSPACE')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # New files too, before they are added; what .gitignore leaves out (build/) is not looked at.
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${patterns[@]}")
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.bzl' -o -name '*.bazel' \
                         -o -name BUILD -o -name WORKSPACE \) -print | sort)
fi
[ "${#files[@]}" -gt 0 ] || { echo "buildifier: no Bazel files to check"; exit 1; }
echo "buildifier $("$buildifier" --version | sed -n 's/^buildifier version: *\([^ ]*\).*/\1/p'): ${#files[@]} files"
# check: a file that buildifier would lay out otherwise fails, as a lint warning does.
"$buildifier" -mode=check -lint=warn -warnings=all "${files[@]}"
