#!/usr/bin/env bash
# Checks the deliverables of one build folder as a user gets them:
#   tools/check-deliverables.sh BUILD_DIR
# - the program exports the FTP module (its pointer, class and entry points);
# - every plug-in exports exactly the functions of its export list (the
#   build writes each plug-in's path and list into BUILD_DIR/plugin-exports.txt);
# - `cmake --install` into a prefix that is then moved leaves programs and
#   plug-ins that point into no build folder, find their libraries relative
#   to themselves and run from there;
# - the installed files are the README's list (tools/check-install.sh, which
#   also runs the read-only installation as an unprivileged user).
# Prints one line per check and fails at the first check that does not hold.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
failed=0

pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*" >&2; failed=1; }

# --- the program and its exported FTP module
program=$build/bin/feldgate
[ -x "$program" ] || { fail "no program $program"; exit 1; }
exported=$(nm -D --defined-only "$program" | awk '{print $NF}')
demangled=$(nm -DC --defined-only "$program")
if grep -qx DmKLVFTP <<<"$exported"; then pass "feldgate exports DmKLVFTP"; else fail "feldgate does not export DmKLVFTP"; fi
for member in 'TDmKLVFTP::PolaczIWyslijPlik(' 'TDmKLVFTP::PolaczIOdbierzPliki(' 'TDmKLVFTP::PolaczIPrzetestuj(' \
              'TDmKLVFTP::TDmKLVFTP(' 'TDmKLVFTP::PolaczFTP(' 'TDmKLVFTP::FTP_SendFile('; do
  if grep -qF "$member" <<<"$demangled"; then pass "feldgate exports $member…)"; else fail "feldgate does not export $member…)"; fi
done

# --- every plug-in exports its list and nothing else
manifest=$build/plugin-exports.txt
[ -s "$manifest" ] || { fail "no plug-in list $manifest"; exit 1; }
plugins=0
while IFS='=' read -r plugin list; do
  [ -n "$plugin" ] || continue
  plugins=$((plugins + 1))
  if [ ! -f "$plugin" ]; then fail "plug-in $plugin was not built"; continue; fi
  want=$(grep -E '^[A-Za-z_][A-Za-z0-9_]*$' "$list" | sort -u)
  have=$(nm -D --defined-only "$plugin" | awk 'NF >= 3 {print $3}' | sort -u)
  if [ "$want" = "$have" ]; then
    pass "${plugin#"$build"/} exports its $(wc -l <<<"$want") functions"
  else
    fail "${plugin#"$build"/} exports differ from ${list##*/}: $(diff <(echo "$want") <(echo "$have") | grep '^[<>]' | tr '\n' ' ')"
  fi
done <"$manifest"
[ "$plugins" -gt 0 ] || fail "the plug-in list is empty"

# --- installed into a prefix, moved, and run from there
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if cmake --install "$build" --prefix "$scratch/first" >"$scratch/install.log" 2>&1; then
  pass "cmake --install"
else
  fail "cmake --install: $(tail -5 "$scratch/install.log")"
  exit 1
fi
mv "$scratch/first" "$scratch/moved"
moved=$scratch/moved
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q 'ELF' || continue
  dynamic=$(readelf -d "$file")
  name=${file#"$moved"/}
  if grep -qF "$build" <<<"$dynamic"; then fail "$name points into the build folder"; continue; fi
  runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p' <<<"$dynamic")
  case "$name" in
    */libbrassel.so) [ -z "$runpath" ] || [[ $runpath == \$ORIGIN* ]] || fail "$name has RUNPATH $runpath" ;;
    *) if [[ $runpath == \$ORIGIN* ]]; then pass "$name RUNPATH $runpath"; else fail "$name RUNPATH '$runpath'"; fi ;;
  esac
done < <(find "$moved" -type f -print0)

# The program runs from the moved prefix: without a display and without the
# service switch it says so and ends with 1, as the window program does.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH "$moved/bin/feldgate" >/dev/null 2>"$scratch/feldgate.err" || status=$?
if [ "$status" -eq 1 ] && grep -q 'needs a display' "$scratch/feldgate.err"; then
  pass "the moved feldgate runs"
else
  fail "the moved feldgate ended with $status: $(head -3 "$scratch/feldgate.err")"
fi
# The command-line host loads a plug-in beside it, which loads the library beside it.
folder=$moved/lib/kelvora
if out=$(env -u LD_LIBRARY_PATH "$folder/klvhost-cli" "$folder/drvqen.so" --properties 2>&1) &&
   grep -q '^property 1: TEST$' <<<"$out"; then
  pass "the moved klvhost-cli loads drvqen"
else
  fail "the moved klvhost-cli: $(head -3 <<<"$out")"
fi

# The installed files are the README's list, and the read-only installation
# runs as a user who owns none of it.
if "$(dirname "$0")/check-install.sh" "$build"; then
  pass "tools/check-install.sh"
else
  fail "tools/check-install.sh"
fi

[ "$failed" -eq 0 ] || { echo "deliverable checks failed" >&2; exit 1; }
echo "deliverable checks passed"
