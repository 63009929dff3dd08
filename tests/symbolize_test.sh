#!/usr/bin/env bash
# Show that toggle-solver-symbolize names the line of each call, finds every report in a saved
# output however its lines end and whatever comes before it, and fails each way with one line on
# standard error and a status of its own. One table; each row runs the symbolizer once.
# Arguments: the source tree, the built program, its objcopy and addr2line, and what runs the
# program, if anything.
set -euo pipefail
source_dir=$1
program=$2
objcopy=$3
export ADDR2LINE=$4
shift 4
launcher=("$@")
symbolizer=$source_dir/tools/toggle-solver-symbolize
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The lines the first address must name, found in the source rather than written down here.
range_line=$(grep -n 'range_check(value' "$source_dir/dialogue/dialogue.cpp" | cut -d: -f1)
io_line=$(awk -v after="$range_line" 'NR > after && /io_check\(\);/ { print NR; exit }' "$source_dir/dialogue/dialogue.cpp")
main_line=$(grep -n 'dialogue::main();' "$source_dir/startup/main.cpp" | cut -d: -f1)
[ -n "$range_line" ] && [ -n "$io_line" ] && [ -n "$main_line" ] || { echo "cannot find the calls in the source"; exit 1; }

# Fixtures: the program's own reports, as it writes them (CR LF) and in the other saved forms.
printf '40000\n' | "${launcher[@]}" "$program" >"$work/201.crlf" || true
printf 'abc\n' | "${launcher[@]}" "$program" >"$work/106.crlf" || true
address_of() { sed -n "$2s/.*0x\([0-9A-F]\{8\}\)\r*\$/0x\1/p" "$1"; }
check201=$(address_of "$work/201.crlf" 2)
check106=$(address_of "$work/106.crlf" 2)
into_main=$(address_of "$work/201.crlf" 4)
printf '%s dialogue::main() dialogue/dialogue.cpp:%s\n%s main startup/main.cpp:%s\n' \
  "$check201" "$range_line" "$into_main" "$main_line" >"$work/201.expected"
printf '%s dialogue::main() dialogue/dialogue.cpp:%s\n%s main startup/main.cpp:%s\n' \
  "$check106" "$io_line" "$into_main" "$main_line" >"$work/106.expected"
cat "$work/201.expected" "$work/106.expected" >"$work/both.expected"
: >"$work/nothing"

tr -d '\r' <"$work/201.crlf" >"$work/201.lf"
# script(1) records through a terminal, which turns each LF into CR LF: lines end in CR CR LF.
if command -v script >/dev/null; then
  printf -v run '%q ' "${launcher[@]}" "$program"
  script -q -e -c "printf '40000\\n' | $run" "$work/201.typescript" </dev/null >/dev/null || true
else
  sed 's/\r$/\r\r/' "$work/201.crlf" >"$work/201.typescript"
fi
grep -q $'\r\r$' "$work/201.typescript" || { echo "the typescript has no CR CR LF line ends"; exit 1; }
sed -n '/Runtime error/,$p' "$work/201.crlf" >"$work/201.report"
# A stop while the answer line is written leaves the report right after its buttons.
{ printf 'the answer is\r\n1 3 '; cat "$work/201.report"; } >"$work/201.after-text"
{ cat "$work/201.crlf"; printf 'please write down the 1\r\n'; cat "$work/106.crlf"; } >"$work/both"
# A line far longer than any report line, then a report on its end.
{ head -c 67108864 /dev/zero | tr '\0' x; cat "$work/201.report"; } >"$work/201.long-line"
printf 'please write down the 1\r\n' >"$work/no-report"
{ printf 'please write down the 1\r\n\0'; cat "$work/201.crlf"; } >"$work/nul"
# Reports that cannot come from this build: the check point in the start-up, the last address in
# the dialogue, and one address in the file header, in no routine at all.
sed "s/${check201#0x}/${into_main#0x}/" "$work/201.crlf" >"$work/check-in-main"
sed "s/${check201#0x}/00000010/" "$work/201.crlf" >"$work/in-no-routine"
sed "s/${into_main#0x}/${check201#0x}/" "$work/201.crlf" >"$work/last-in-dialogue"
mkdir "$work/stripped"
"$objcopy" --strip-debug "$program" "$work/stripped/toggle-solver"
printf '\177ELF, and no more' >"$work/damaged"
mkfifo "$work/fifo"
mkdir "$work/directory"

failures=0
# Runs the symbolizer on one input, and compares status, standard output and standard error.
row() { # name status expected-stdout-file stderr-pattern input-file command...
  local name=$1 status=$2 expected=$3 pattern=$4 input=$5
  shift 5
  local actual=0
  "$@" <"$input" >"$work/out" 2>"$work/err" || actual=$?
  # addr2line may add a discriminator to a line; the line is what counts.
  sed -i 's/ (discriminator [0-9]*)$//' "$work/out"
  local why=()
  [ "$actual" = "$status" ] || why+=("status $actual, expected $status")
  cmp -s "$work/out" "$expected" || why+=("standard output differs")
  if [ "$status" = 0 ]; then
    [ ! -s "$work/err" ] || why+=("standard error is not empty")
  else
    [ "$(wc -l <"$work/err")" = 1 ] || why+=("standard error is not one line")
    grep -Eq "^toggle-solver-symbolize: .*($pattern)" "$work/err" || why+=("standard error does not say: $pattern")
  fi
  if [ ${#why[@]} -gt 0 ]; then
    failures=$((failures + 1))
    echo "FAIL $name: $(IFS=';'; echo "${why[*]}")"
    echo "  expected standard output:"; sed 's/^/    /' "$expected"
    echo "  standard output:"; sed 's/^/    /' "$work/out"
    echo "  standard error:"; sed 's/^/    /' "$work/err"
  else
    echo "ok   $name"
  fi
}

perl=$(command -v perl)
# The timeout only keeps a hanging case from hanging the suite.
symbolize() { timeout 20 "$perl" "$symbolizer" "$@"; }
# 48 MiB of address space in all: a reader that holds the 64 MiB line cannot run in it.
in_bounded_memory() { (ulimit -v 49152 && "$@"); }
without_look_up_tools() { env -u ADDR2LINE PATH=/nonexistent "$perl" "$symbolizer" "$@"; }
to_full_output() { "$@" >/dev/full; }
with_llvm_symbolizer() { ADDR2LINE=/nonexistent/addr2line symbolize "$@"; }
W=$work
#   name                                             status expected            stderr says                       input             command
row "201 names the range_check call (CR LF)"         0 "$W/201.expected"   ""                                "$W/201.crlf"     symbolize -e "$program"
row "106 names the io_check call"                    0 "$W/106.expected"   ""                                "$W/106.crlf"     symbolize -e "$program"
row "lines ending in LF"                             0 "$W/201.expected"   ""                                "$W/nothing"      symbolize -e "$program" "$W/201.lf"
row "a script(1) typescript, CR CR LF"               0 "$W/201.expected"   ""                                "$W/nothing"      symbolize -e "$program" "$W/201.typescript"
row "a report after other text on its line"          0 "$W/201.expected"   ""                                "$W/201.after-text" symbolize -e "$program"
row "two reports, each in turn"                      0 "$W/both.expected"  ""                                "$W/both"         symbolize -e "$program"
row "two files, each in turn"                        0 "$W/both.expected"  ""                                "$W/nothing"      symbolize -e "$program" "$W/201.crlf" "$W/106.crlf"
row "a 64 MiB line in bounded memory"                0 "$W/201.expected"   ""                                "$W/nothing"      in_bounded_memory symbolize -e "$program" "$W/201.long-line"
row "a missing report file"                          3 "$W/nothing"        "cannot read .*No such file"      "$W/nothing"      symbolize -e "$program" "$W/missing"
row "a directory as report file"                     3 "$W/nothing"        "cannot read .*Is a directory"    "$W/nothing"      symbolize -e "$program" "$W/directory"
row "no report in the input"                         1 "$W/nothing"        "no error report in standard input" "$W/no-report"  symbolize -e "$program"
row "another program"                                6 "$W/nothing"        "/bin/true is not toggle-solver"  "$W/201.crlf"     symbolize -e /bin/true
row "a damaged ELF file"                             6 "$W/nothing"        "damaged is a damaged ELF file"   "$W/201.crlf"     symbolize -e "$W/damaged"
row "another build: a check outside the dialogue"    6 "$W/nothing"        "lies in main, not in the dialogue" "$W/check-in-main" symbolize -e "$program"
row "another build: the last address not in main"    6 "$W/nothing"        "not in main"                     "$W/last-in-dialogue" symbolize -e "$program"
row "another build: an address in no routine"        6 "$W/nothing"        "does not resolve"                "$W/in-no-routine" symbolize -e "$program"
row "stripped, its debug file missing"               7 "$W/nothing"        "install toggle-solver-dbgsym"    "$W/201.crlf"     symbolize -e "$W/stripped/toggle-solver"
row "a FIFO as the program"                          5 "$W/nothing"        "fifo is not a regular file"      "$W/201.crlf"     symbolize -e "$W/fifo"
row "/dev/zero as the program"                       5 "$W/nothing"        "/dev/zero is not a regular file" "$W/201.crlf"     symbolize -e /dev/zero
row "a missing program"                              5 "$W/nothing"        "cannot use .*No such file"       "$W/201.crlf"     symbolize -e "$W/missing"
row "NUL bytes in the input"                         4 "$W/nothing"        "NUL byte at offset 25"           "$W/nul"          symbolize -e "$program"
row "an unknown option"                              2 "$W/nothing"        "unknown option -x"               "$W/201.crlf"     symbolize -x
row "no look-up tool"                                8 "$W/nothing"        "neither .* nor llvm-symbolizer"  "$W/201.crlf"     without_look_up_tools -e "$program"
row "output that cannot be written"                  9 "$W/nothing"        "cannot write the output"         "$W/201.crlf"     to_full_output symbolize -e "$program"
if command -v llvm-symbolizer >/dev/null; then
row "llvm-symbolizer in addr2line's form"            0 "$W/201.expected"   ""                                "$W/201.crlf"     with_llvm_symbolizer -e "$program"
fi
[ $failures -eq 0 ] || { echo "$failures of the cases above failed"; exit 1; }
echo "every case as expected"
