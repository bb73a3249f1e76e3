#!/usr/bin/env bash
# No program or library of the build tree has an empty entry in its run path: the loader reads
# one as the current directory and would look there for the libraries first, so starting a
# program from a folder that holds a library of the same name would load that library.
set -u
tree=${1:?usage: run_paths_test.sh <build tree>}
checked=0
failures=0
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = "177ELF" ] || continue
    checked=$((checked + 1))
    path=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    [ -n "$path" ] || continue
    case ":$path:" in
    *::*)
        echo "FAIL: $file has the run path '$path'" >&2
        failures=$((failures + 1))
        ;;
    esac
done < <(find "$tree/bin" "$tree/share" "$tree/test-plugins" "$tree/scripting-tests/bin" \
    -type f \( -name '*.so' -o -perm -u+x \) -print0 2>/dev/null)
echo "$checked programs and libraries checked, $failures with an empty run path entry"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
