#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that toggle-solver-symbolize names the line of each call, finds every report in a saved
# output however its lines end and whatever comes before it, reads damaged and hostile input in
# bounded memory without hanging, and fails each way with one line on standard error and a status
# of its own. One table; each row runs the symbolizer once.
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
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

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
# Without script, or where it can open no pseudo-terminal, the typescript is made as it writes one.
if command -v script >/dev/null && script -q -e -c true /dev/null </dev/null >/dev/null 2>&1; then
  printf -v run '%q ' "${launcher[@]}" "$program"
  script -q -e -c "printf '40000\\n' | $run" "$work/201.typescript" </dev/null >/dev/null || true
else
  echo "the typescript made without script(1), which is missing or can open no pseudo-terminal here"
  { echo 'Script started on 2026-01-01 00:00:00+00:00 [COMMAND="toggle-solver" <not executed on terminal>]'
    sed 's/\r$/\r\r/' "$work/201.crlf"
    printf '\nScript done on 2026-01-01 00:00:00+00:00 [COMMAND_EXIT_CODE="201"]\n'
  } >"$work/201.typescript"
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
# Stripped as the install strips it; and, keeping its symbols, as a build without -g leaves it,
# alone and with a debug file of its own that holds no lines either.
mkdir -p "$work/stripped" "$work/prefix/bin"
"$objcopy" --strip-unneeded "$program" "$work/stripped/toggle-solver"
"$objcopy" --strip-debug "$program" "$work/without-lines"
"$objcopy" --strip-unneeded "$work/without-lines" "$work/prefix/bin/toggle-solver"
build_id=$(LC_ALL=C readelf -n "$program" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
mkdir -p "$work/prefix/lib/debug/.build-id/${build_id:0:2}"
"$objcopy" --only-keep-debug "$work/without-lines" "$work/prefix/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
# Damaged headers: a file that ends in its ELF header, one whose section names claim 2^40 bytes,
# and a Windows .exe of two bytes.
printf '\177ELF, and no more' >"$work/damaged"
cp "$program" "$work/huge-section"
perl -e 'open(my $f, "+<:raw", $ARGV[0]) or die; read($f, my $h, 64);
  my ($wide, $big) = (ord(substr($h, 4, 1)) == 2, ord(substr($h, 5, 1)) == 2);
  my ($table, $entry, $names) = $wide ? unpack($big ? "x40 Q> x10 n x2 n" : "x40 Q< x10 v x2 v", $h)
                                      : unpack($big ? "x32 N x10 n x2 n" : "x32 V x10 v x2 v", $h);
  seek($f, $table + $names * $entry + ($wide ? 32 : 20), 0);
  print $f ($wide ? pack($big ? "Q>" : "Q<", 2**40) : pack($big ? "N" : "V", 2**32 - 1));' "$work/huge-section"
printf 'MZ' >"$work/two-byte.exe"
# A stripped program with no build ID whose only credit line straddles two 64 KiB chunks of the
# file, and the same with the credit line broken there: only the first is toggle-solver.
"$objcopy" --strip-unneeded --remove-section=.note.gnu.build-id "$program" "$work/straddling"
perl -e 'my ($path, $line) = @ARGV; open(my $f, "+<:raw", $path) or die; local $/; my $bytes = <$f>;
  $bytes =~ s/\Q$line\E/"x" x length $line/ge;
  my $boundary = 65536 * (1 + int(length($bytes) / 65536));
  $bytes .= "\0" x ($boundary - 7 - length $bytes) . $line . "\0";
  seek($f, 0, 0); print $f $bytes;' "$work/straddling" 'Vendrix chu pin'
cp "$work/straddling" "$work/straddling-broken"
perl -e 'open(my $f, "+<:raw", $ARGV[0]) or die; local $/; my $bytes = <$f>;
  substr($bytes, 65536 * int(length($bytes) / 65536), 1) = "_"; seek($f, 0, 0); print $f $bytes;' "$work/straddling-broken"
mkfifo "$work/fifo"
mkdir "$work/directory"
# A run stopped by Ctrl-C while it waits for the first value, in a console routine. Its input is
# a FIFO held open, and the key comes once the program sleeps, after its prompt.
mkfifo "$work/keyboard"
sleep 60 >"$work/keyboard" &
holder=$!
perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV' "${launcher[@]}" "$program" <"$work/keyboard" >"$work/0.crlf" &
running=$!
for _ in $(seq 400); do
  grep -q 'please' "$work/0.crlf" && [ "$(cut -d' ' -f3 "/proc/$running/stat" 2>/dev/null)" = S ] && break
  sleep 0.05
done
kill -INT $running
wait $running || true
kill $holder
grep -q 'Runtime error 0 at' "$work/0.crlf" || { echo "the program gave no stop-key report"; exit 1; }
# A report cut off in its last line, with no line end.
head -c -4 "$work/201.crlf" >"$work/201.cut"
# The longest report a build writes: 257 lines of the frames walked, then one line more.
repeat() { perl -e 'print $ARGV[0] x $ARGV[1]' "$@"; }
deep() { # walk-lines
  { sed -n '1,3p' "$work/201.crlf"; repeat "  $check201"$'\r\n' $(($1 - 1)); printf '  %s\r\n\r\n' "$into_main"; } >"$work/deep-$1"
  { repeat "$(head -n 1 "$work/201.expected")"$'\n' "$1"; tail -n 1 "$work/201.expected"; } >"$work/deep-$1.expected"
}
deep 257
deep 258
deep 200000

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
# A library preloaded, as faketime is under reprotest, would take the free descriptor 0 itself.
with_input_closed() { (unset LD_PRELOAD; "$@" <&-); }
# A pipe whose reader has closed before the first write, as after head -c0.
to_gone_reader() { perl -e 'pipe(my $reader, my $writer) or die; close $reader; open(STDOUT, ">&", $writer) or die; exec @ARGV' timeout 20 "$perl" "$symbolizer" "$@"; }
W=$work
#   name                                             status expected            stderr says                       input             command
row "201 names the range_check call (CR LF)"         0 "$W/201.expected"   ""                                "$W/201.crlf"     symbolize -e "$program"
row "106 names the io_check call"                    0 "$W/106.expected"   ""                                "$W/106.crlf"     symbolize -e "$program"
row "lines ending in LF"                             0 "$W/201.expected"   ""                                "$W/nothing"      symbolize -e "$program" "$W/201.lf"
row "a script(1) typescript, CR CR LF"               0 "$W/201.expected"   ""                                "$W/nothing"      symbolize -e "$program" "$W/201.typescript"
row "a report after other text on its line"          0 "$W/201.expected"   ""                                "$W/201.after-text" symbolize -e "$program"
row "a last line without its line end"               0 "$W/201.expected"   ""                                "$W/201.cut"      symbolize -e "$program"
row "two reports, each in turn"                      0 "$W/both.expected"  ""                                "$W/both"         symbolize -e "$program"
row "two files, each in turn"                        0 "$W/both.expected"  ""                                "$W/nothing"      symbolize -e "$program" "$W/201.crlf" "$W/106.crlf"
row "a 64 MiB line in bounded memory"                0 "$W/201.expected"   ""                                "$W/nothing"      in_bounded_memory symbolize -e "$program" "$W/201.long-line"
row "the longest report a build writes"              0 "$W/deep-257.expected" ""                             "$W/deep-257"     symbolize -e "$program"
row "a report one backtrace line longer"             6 "$W/nothing"        "walks more than 257 frames"      "$W/deep-258"     symbolize -e "$program"
row "a report of 200,000 addresses"                  6 "$W/nothing"        "walks more than 257 frames"      "$W/deep-200000"  symbolize -e "$program"
row "a missing report file"                          3 "$W/nothing"        "cannot read .*No such file"      "$W/nothing"      symbolize -e "$program" "$W/missing"
row "a report file named with a line end"            3 "$W/nothing"        "cannot read '.*/a[\\]nb': No such file" "$W/nothing" symbolize -e "$program" "$W/a"$'\n'"b"
row "a directory as report file"                     3 "$W/nothing"        "cannot read .*Is a directory"    "$W/nothing"      symbolize -e "$program" "$W/directory"
row "a FIFO with no writer as report file"           3 "$W/nothing"        "fifo' is not a regular file"     "$W/nothing"      symbolize -e "$program" "$W/fifo"
row "standard input closed"                          3 "$W/nothing"        "cannot read standard input: it is closed" "$W/nothing" with_input_closed symbolize -e "$program"
row "no report in the input"                         1 "$W/nothing"        "no error report in standard input" "$W/no-report"  symbolize -e "$program"
row "another program"                                6 "$W/nothing"        "/bin/true' is not toggle-solver" "$W/201.crlf"     symbolize -e /bin/true
row "a damaged ELF file: its header cut short"       6 "$W/nothing"        "damaged' is a damaged ELF file"  "$W/201.crlf"     symbolize -e "$W/damaged"
row "a damaged ELF file: a section of 2^40 bytes"    6 "$W/nothing"        "huge-section' is a damaged ELF file" "$W/201.crlf" symbolize -e "$W/huge-section"
row "a damaged Windows .exe of two bytes"            6 "$W/nothing"        "two-byte.exe' is a damaged Windows .exe" "$W/201.crlf" symbolize -e "$W/two-byte.exe"
row "another build: a check outside the dialogue"    6 "$W/nothing"        "lies in main, not in the dialogue" "$W/check-in-main" symbolize -e "$program"
row "another build: the last address not in main"    6 "$W/nothing"        "not in main"                     "$W/last-in-dialogue" symbolize -e "$program"
row "another build: an address in no routine"        6 "$W/nothing"        "does not resolve"                "$W/in-no-routine" symbolize -e "$program"
row "stripped, its debug file missing"               7 "$W/nothing"        "stripped and no debug file has its build ID [(][.]build-id/../[0-9a-f]+[.]debug under lib/debug beside its prefix or /usr/lib/debug[)]: .* with -e, or install toggle-solver-dbgsym for the packaged one\$" "$W/201.crlf" symbolize -e "$W/stripped/toggle-solver"
row "built without line information"                 10 "$W/nothing"       "without-lines' was built without line information; build it with -g\$" "$W/201.crlf" symbolize -e "$W/without-lines"
row "a debug file without line information"          10 "$W/nothing"       "its debug file .* has none; build it with -g\$" "$W/201.crlf" symbolize -e "$W/prefix/bin/toggle-solver"
row "the credit line across two 64 KiB chunks"       7 "$W/nothing"        "straddling' is stripped and has no build ID" "$W/201.crlf" symbolize -e "$W/straddling"
row "the credit line broken there"                   6 "$W/nothing"        "straddling-broken' is not toggle-solver" "$W/201.crlf" symbolize -e "$W/straddling-broken"
row "a FIFO as the program"                          5 "$W/nothing"        "fifo' is not a regular file"     "$W/201.crlf"     symbolize -e "$W/fifo"
row "/dev/zero as the program"                       5 "$W/nothing"        "/dev/zero' is not a regular file" "$W/201.crlf"    symbolize -e /dev/zero
row "a missing program"                              5 "$W/nothing"        "cannot use .*No such file"       "$W/201.crlf"     symbolize -e "$W/missing"
row "NUL bytes in the input"                         4 "$W/nothing"        "NUL byte at offset 25"           "$W/nul"          symbolize -e "$program"
row "an unknown option"                              2 "$W/nothing"        "unknown option '-x'"             "$W/201.crlf"     symbolize -x
row "no look-up tool"                                8 "$W/nothing"        "neither .* nor llvm-symbolizer"  "$W/201.crlf"     without_look_up_tools -e "$program"
row "output that cannot be written"                  9 "$W/nothing"        "cannot write the output: No space" "$W/201.crlf"   to_full_output symbolize -e "$program"
row "output to a pipe whose reader has gone"         9 "$W/nothing"        "cannot write the output: Broken pipe" "$W/201.crlf" to_gone_reader -e "$program"
# A stop key's report starts where the key was taken, in a console routine, and is of this build.
status=0
symbolize -e "$program" <"$work/0.crlf" >"$work/out" 2>"$work/err" || status=$?
if [ $status = 0 ] && [ ! -s "$work/err" ] &&
   head -n 1 "$work/out" | grep -Eq '^0x[0-9A-F]{8} console::.* console/[a-z_]+\.cpp:[0-9]+' &&
   tail -n 1 "$work/out" | grep -Eq "^$into_main main startup/main\.cpp:$main_line\b"; then
  echo "ok   a stop key's report, from a console routine"
else
  failures=$((failures + 1))
  echo "FAIL a stop key's report, from a console routine: status $status"
  echo "  standard output:"; sed 's/^/    /' "$work/out"
  echo "  standard error:"; sed 's/^/    /' "$work/err"
fi
# The manual page lists the statuses that --help makes from the script's table.
help_statuses=$(symbolize --help | sed -n '/^Exit status:/,$s/^  \([0-9]*\) .*/\1/p' | tr '\n' ' ')
page_statuses=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH EXAMPLES/s/^\.B \([0-9]*\)$/\1/p' "$source_dir/man/toggle-solver-symbolize.1.in" | tr '\n' ' ')
if [ "$help_statuses" = "$page_statuses" ] && [ -n "$help_statuses" ]; then
  echo "ok   the manual page lists the statuses of --help"
else
  failures=$((failures + 1))
  echo "FAIL the manual page lists the statuses $page_statuses, --help $help_statuses"
fi
if command -v llvm-symbolizer >/dev/null; then
row "llvm-symbolizer in addr2line's form"            0 "$W/201.expected"   ""                                "$W/201.crlf"     with_llvm_symbolizer -e "$program"
fi
[ $failures -eq 0 ] || { echo "$failures of the cases above failed"; exit 1; }
echo "every case as expected"
