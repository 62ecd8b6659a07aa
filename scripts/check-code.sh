#!/usr/bin/env bash
# The checks of the C++ code a reader relies on, beside its tests:
# - the include graph: no circle, every include downwards (scripts/include-graph.js);
# - the house format (.clang-format) of the lines a change writes: those since
#   the branch left main, or, on main itself, those of its last commit
#   (CHECK_BASE names another commit);
# - the messages of the same commits (their first-parent line): a subject
#   of at most 72 characters, and a body saying why unless it is a merge;
# - clang-tidy (.clang-tidy) over every C++ source of the build in BUILD_DIR
#   (default build/, configured by scripts/build.sh), in parallel (JOBS).
# Fails on the first check that finds a fault. With --fix it formats the
# lines the format check looks at instead, and checks nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
export CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
clang_tidy=${CLANG_TIDY:-clang-tidy-14}

base=${CHECK_BASE:-}
if [ -z "$base" ]; then
  if git rev-parse -q --verify main >/dev/null && [ "$(git merge-base HEAD main)" != "$(git rev-parse HEAD)" ]; then
    base=$(git merge-base HEAD main)
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
  fi
fi

if [ "${1:-}" = "--fix" ]; then
  [ -n "$base" ] || { echo "check-code: no commit to compare with" >&2; exit 1; }
  scripts/node.sh scripts/check-format.js "$base" --fix
  exit 0
fi

scripts/node.sh scripts/include-graph.js --check

if [ -n "$base" ]; then
  scripts/node.sh scripts/check-format.js "$base"
  echo "check-code: format of the lines written since $(git rev-parse --short "$base")"
  faults=0
  for commit in $(git rev-list --first-parent "$base..HEAD"); do
    subject=$(git log -1 --format=%s "$commit")
    if [ ${#subject} -gt 72 ]; then
      echo "check-code: $(git rev-parse --short "$commit"): subject longer than 72 characters" >&2
      faults=$((faults + 1))
    fi
    if [ -z "$(git log -1 --format=%b "$commit" | tr -d '[:space:]')" ] &&
        [ "$(git rev-list --parents -n1 "$commit" | wc -w)" -le 2 ]; then
      echo "check-code: $(git rev-parse --short "$commit"): no body saying why" >&2
      faults=$((faults + 1))
    fi
  done
  [ "$faults" -eq 0 ] || exit 1
else
  echo "check-code: no earlier commit, format not checked"
fi

[ -f "$build_dir/compile_commands.json" ] || { echo "check-code: no $build_dir/compile_commands.json (build first)" >&2; exit 1; }
# The project's own sources, not those the build generates.
scripts/node.sh -e '
  const path = require("path");
  const build = path.resolve(process.argv[1]);
  const seen = new Set();
  for (const entry of require(path.join(build, "compile_commands.json"))) {
    const file = path.resolve(entry.directory, entry.file);
    if (!file.startsWith(build + path.sep) && !seen.has(file)) seen.add(file);
  }
  console.log([...seen].sort().join("\n"));
' "$build_dir" >"$build_dir/tidy-sources.txt"
start=$SECONDS
if ! xargs -P "${JOBS:-$(nproc)}" -n 4 "$clang_tidy" -p "$build_dir" --quiet <"$build_dir/tidy-sources.txt" \
    >"$build_dir/tidy.log" 2>/dev/null; then
  grep -E "(warning|error):" "$build_dir/tidy.log" >&2 || cat "$build_dir/tidy.log" >&2
  echo "check-code: clang-tidy found faults (full output: $build_dir/tidy.log)" >&2
  exit 1
fi
echo "check-code: clang-tidy, $(wc -l <"$build_dir/tidy-sources.txt") sources, $((SECONDS - start)) s"
