#!/usr/bin/env bash
# Fails when a C++ file is not laid out as .clang-format says, or when a test
# is named outside the house convention (CamelCase suite and CamelCase name
# saying what is checked, e.g. TEST(ResponseReader, LengthByteAbove127IsUnsigned)).
#   scripts/check_format.sh          check (exit 1 on a finding)
#   scripts/check_format.sh --fix    reformat in place
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

status=0
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/check_format.$$; then
  grep -E '^[^ ].*(warning|error):' /tmp/check_format.$$ | head -40 >&2
  echo "check_format: files above are not formatted; run scripts/check_format.sh --fix" >&2
  status=1
fi
rm -f /tmp/check_format.$$

# Test names: no underscores and a capital first letter (DISABLED_ aside).
bad=$(git grep -n -E 'TEST(_F|_P)?\(\s*[A-Za-z0-9_]+\s*,\s*(DISABLED_)?[A-Za-z0-9_]+\s*\)' -- 'tests/*.cpp' |
      grep -v -E 'TEST(_F|_P)?\(\s*[A-Z][A-Za-z0-9]*\s*,\s*(DISABLED_)?[A-Z][A-Za-z0-9]*\s*\)' || true)
if [ -n "$bad" ]; then
  printf '%s\n' "$bad" >&2
  echo "check_format: tests above are not named CamelCase suite, CamelCase name" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check_format: ${#files[@]} files formatted, test names follow the convention"
exit "$status"
