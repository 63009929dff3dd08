#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that toggle-solver-symbolize names the line of each call, with addr2line and llvm-symbolizer
# alike, finds every report in a saved output however its lines end and whatever comes before it,
# reads damaged, changing and hostile input in bounded memory without hanging, and fails each way
# with one line on standard error and a status of its own. One table; each row runs the
# symbolizer once. Given a Windows .exe, the rows that look up its own reports, run under wine.
# Arguments: the source tree, the symbolizer as the build made it, the built program, its objcopy
# and addr2line, and what runs the program, if anything.
set -euo pipefail
source_dir=$1
symbolizer=$2
program=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
objcopy=$4
export ADDR2LINE=$5
shift 5
launcher=("$@")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# The lines the first address must name, found in the source rather than written down here.
range_line=$(grep -n 'range_check(value' "$source_dir/dialogue/dialogue.cpp" | cut -d: -f1)
io_line=$(awk -v after="$range_line" 'NR > after && /io_check\(\);/ { print NR; exit }' "$source_dir/dialogue/dialogue.cpp")
main_line=$(grep -n 'dialogue::main();' "$source_dir/startup/main.cpp" | cut -d: -f1)
[ -n "$range_line" ] && [ -n "$io_line" ] && [ -n "$main_line" ] || { echo "cannot find the calls in the source"; exit 1; }
# The walk's limit of lines and the credit line, from where the program keeps them.
walk_lines=$(sed -n 's/^inline constexpr int kWalkLinesAtMost = \([0-9]*\);$/\1/p' "$source_dir/console/run.hpp")
credit_line=$(sed -n 's/^constexpr std::string_view kCredit = "\(.*\)";$/\1/p' "$source_dir/dialogue/dialogue.cpp")
[ -n "$walk_lines" ] && [ -n "$credit_line" ] || { echo "cannot find the walk's limit or the credit line in the source"; exit 1; }

failures=0
# Runs the symbolizer on one input, and compares status, standard output and standard error.
row() { # name status expected-stdout-file stderr-pattern input-file command...
  local name=$1 status=$2 expected=$3 pattern=$4 input=$5
  shift 5
  local actual=0
  "$@" <"$input" >"$work/out" 2>"$work/err" || actual=$?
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
    # The first 20 lines, read whole: a pipe to head would end sed, and the table, with SIGPIPE.
    echo "  expected standard output:"; sed -n '1,20s/^/    /p' "$expected"
    echo "  standard output:"; sed -n '1,20s/^/    /p' "$work/out"
    echo "  standard error:"; sed 's/^/    /' "$work/err"
  else
    echo "ok   $name"
  fi
}
skip() { echo "skip $1: $2"; }
finish() {
  [ $failures -eq 0 ] || { echo "$failures of the cases above failed"; exit 1; }
  echo "every case as expected"
  exit 0
}

perl=$(command -v perl)
# The timeout only keeps a hanging case from hanging the suite.
symbolize() { timeout 20 "$perl" "$symbolizer" "$@"; }
# llvm-symbolizer as the symbolizer finds it, under its own name or a Debian llvm-N one.
llvm=$(command -v llvm-symbolizer || compgen -c | grep -Ex 'llvm-symbolizer-[0-9]+' | sort -t- -k3 -n | tail -n 1 || true)
with_llvm_symbolizer() { ADDR2LINE=/nonexistent/addr2line symbolize "$@"; }
# Each function by its own name alone: binutils' addr2line names some routines with their scope and
# parameters or without, as the addresses asked before them fill its cache.
by_base_names() { perl -pe 's/^(\S+) (.+) (\S+)$/my ($at, $f, $place) = ($1, $2, $3); $f =~ s{\(anonymous namespace\)}{}g; $f =~ s{\(.*}{}s; $f =~ s{.*::}{}; "$at $f $place"/e'; }
base_named_symbolize() { local status=0; symbolize "$@" >"$work/base-named" || status=$?; by_base_names <"$work/base-named"; return $status; }
expected_lines() { # first-address line-of-the-call into-main
  printf '%s dialogue::main() dialogue/dialogue.cpp:%s\n%s main startup/main.cpp:%s\n' "$1" "$2" "$3" "$main_line"
}
: >"$work/nothing"

# Fixtures: the program's own reports, as it writes them (CR LF).
printf '40000\n' | "${launcher[@]}" "$program" >"$work/201.crlf" || true
printf 'abc\n' | "${launcher[@]}" "$program" >"$work/106.crlf" || true
address_of() { sed -n "$2s/.*0x\([0-9A-F]\{8\}\)\r*\$/0x\1/p" "$1"; }
check201=$(address_of "$work/201.crlf" 2)
check106=$(address_of "$work/106.crlf" 2)
into_main=$(address_of "$work/201.crlf" 4)
[ -n "$check201" ] && [ -n "$check106" ] && [ -n "$into_main" ] || { echo "the program gave no reports"; cat "$work/201.crlf"; exit 1; }
expected_lines "$check201" "$range_line" "$into_main" >"$work/201.expected"
expected_lines "$check106" "$io_line" "$into_main" >"$work/106.expected"
cat "$work/201.expected" "$work/106.expected" >"$work/both.expected"
{ cat "$work/201.crlf"; printf 'please write down the 1\r\n'; cat "$work/106.crlf"; } >"$work/both"
W=$work

if [[ $program == *.exe ]]; then
  # A Windows .exe's own reports: its image base must be read from its PE32+ header and added back.
  row "a .exe's 201 names the range_check call"    0 "$W/201.expected"  "" "$W/201.crlf" symbolize -e "$program"
  row "a .exe's 106 names the io_check call"       0 "$W/106.expected"  "" "$W/106.crlf" symbolize -e "$program"
  row "a .exe's two reports, each in turn"         0 "$W/both.expected" "" "$W/both"     symbolize -e "$program"
  row "a .exe with the look-up tool of its own choice" 0 "$W/201.expected" "" "$W/201.crlf" env -u ADDR2LINE timeout 20 "$perl" "$symbolizer" -e "$program"
  # Stripped as the Windows zip holds it, its debug file beside it, named by its .gnu_debuglink;
  # without that file; beside a debug file that is not its own, whose CRC differs; and beside a
  # FIFO of that name, which addr2line would wait on.
  mkdir -p "$W/zip" "$W/zip-alone" "$W/zip-other" "$W/zip-fifo" "$W/host-tools"
  "$objcopy" --only-keep-debug "$program" "$W/zip/toggle-solver.exe.debug"
  "$objcopy" --strip-all --add-gnu-debuglink="$W/zip/toggle-solver.exe.debug" "$program" "$W/zip/toggle-solver.exe"
  cp "$W/zip/toggle-solver.exe" "$W/zip-alone/"
  cp "$W/zip/toggle-solver.exe" "$W/zip/toggle-solver.exe.debug" "$W/zip-other/"
  printf 'x' >>"$W/zip-other/toggle-solver.exe.debug"
  cp "$W/zip/toggle-solver.exe" "$W/zip-fifo/"
  mkfifo "$W/zip-fifo/toggle-solver.exe.debug"
  cp "$program" "$W/-rf.exe"
  # The host's binutils alone, as on a machine without the MinGW toolchain: Debian's reads PE files,
  # and its c++filt demangles the names of a 32-bit .exe.
  ln -s "$(command -v addr2line)" "$(command -v objdump)" "$(command -v c++filt)" "$W/host-tools/"
  with_host_tools() { env -u ADDR2LINE PATH="$W/host-tools" "$(command -v timeout)" 20 "$perl" "$symbolizer" "$@"; }
  in_work() { (cd "$work" && "$@"); }
  wanted="found no debug file of its build, wanted as 'toggle-solver.exe.debug' beside it [(]its debug link[)]: keep the zip's debug file beside the .exe"
  row "a stripped .exe with its debug file beside it" 0 "$W/201.expected" "" "$W/201.crlf" symbolize -e "$W/zip/toggle-solver.exe"
  row "a stripped .exe without its debug file"        7 "$W/nothing" "zip-alone/toggle-solver.exe' is stripped and .*$wanted" "$W/201.crlf" symbolize -e "$W/zip-alone/toggle-solver.exe"
  row "a stripped .exe beside another debug file"     7 "$W/nothing" "zip-other/toggle-solver.exe' is stripped and .*$wanted" "$W/201.crlf" symbolize -e "$W/zip-other/toggle-solver.exe"
  row "a stripped .exe beside a FIFO of its debug file's name" 7 "$W/nothing" "zip-fifo/toggle-solver.exe.debug' beside the program is not a regular file" "$W/201.crlf" symbolize -e "$W/zip-fifo/toggle-solver.exe"
  row "a stripped .exe with the host's binutils alone" 0 "$W/201.expected" "" "$W/201.crlf" with_host_tools -e "$W/zip/toggle-solver.exe"
  row "a .exe named like an option (-e -rf.exe)"      0 "$W/201.expected" "" "$W/201.crlf" in_work symbolize -e -rf.exe
  if [ -n "$llvm" ]; then
    row "a .exe's 201 with llvm-symbolizer"        0 "$W/201.expected"  "" "$W/201.crlf" with_llvm_symbolizer -e "$program"
    row "a stripped .exe's 201 with llvm-symbolizer" 0 "$W/201.expected" "" "$W/201.crlf" with_llvm_symbolizer -e "$W/zip/toggle-solver.exe"
  else
    skip "a .exe's 201 with llvm-symbolizer" "no llvm-symbolizer on PATH (Debian: llvm-14)"
  fi
  finish
fi

# The same report in the other saved forms.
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
# As pasted from a mail or a console selection: blanks and tabs after every line, or after the
# address lines only; three CRs before each LF; and the hexadecimal in lower case.
sed $'s/\r$/ \t \r/' "$work/201.crlf" >"$work/201.blanks"
sed $'s/^\\(  0x.*\\)\r$/\\1\t  \r/' "$work/201.crlf" >"$work/201.blanks-in-walk"
sed $'s/\r$/\r\r\r/' "$work/201.crlf" >"$work/201.crs"
perl -pe 's/(0x[0-9A-F]{8})/lc $1/ge' "$work/201.crlf" >"$work/201.lower"
# Not every build's addresses hold a letter: lower case is judged by what is left of upper case.
grep -q $'\t  \r$' "$work/201.blanks-in-walk" && ! grep -q '0x[0-9a-fA-F]*[A-F]' "$work/201.lower" || { echo "the pasted forms were not made"; exit 1; }
# A stop while the answer line is written leaves the report right after its buttons.
{ printf 'the answer is\r\n1 3 '; cat "$work/201.report"; } >"$work/201.after-text"
# A line far longer than any report line, then a report on its end.
{ head -c 67108864 /dev/zero | tr '\0' x; cat "$work/201.report"; } >"$work/201.long-line"
printf 'please write down the 1\r\n' >"$work/no-report"
{ printf 'please write down the 1\r\n\0'; cat "$work/201.crlf"; } >"$work/nul"
# Reports that cannot come from this build: the check point in the start-up, the last address in
# the dialogue, and one address in the file header, in no routine at all.
sed "s/${check201#0x}/${into_main#0x}/" "$work/201.crlf" >"$work/check-in-main"
sed "s/${check201#0x}/00000010/" "$work/201.crlf" >"$work/in-no-routine"
sed "s/${into_main#0x}/${check201#0x}/" "$work/201.crlf" >"$work/last-in-dialogue"
# Stripped as the install strips it, with a build ID of its own, so that no debug file that this
# machine holds under /usr/lib/debug, such as toggle-solver-dbgsym's of this very commit, is its
# own; and, keeping its symbols, as a build without -g leaves it.
mkdir -p "$work/stripped" "$work/beside-fifo"
"$objcopy" --strip-unneeded "$program" "$work/stripped/toggle-solver"
"$objcopy" -O binary --only-section=.note.gnu.build-id "$program" "$work/own.note"
build_id_note() { # note-file: the program's own note, its ID made random
  perl -e 'local $/; my $note = <STDIN>; open(my $random, "<:raw", "/dev/urandom") or die; read($random, my $id, 20);
           substr($note, -20) = $id; print $note' <"$work/own.note" >"$1"
}
build_id_note "$work/random.note"
"$objcopy" --update-section .note.gnu.build-id="$work/random.note" "$work/stripped/toggle-solver"
own_build_id=$(LC_ALL=C readelf -n "$work/stripped/toggle-solver" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
# addr2line would wait on a FIFO where a debug file is looked for by custom, beside the program.
cp "$work/stripped/toggle-solver" "$work/beside-fifo/"
mkfifo "$work/beside-fifo/toggle-solver.debug"
# Its build ID its own too, or an installed toggle-solver-dbgsym of this very build would give it lines.
"$objcopy" --strip-debug --update-section .note.gnu.build-id="$work/random.note" "$program" "$work/without-lines"
build_id=$(LC_ALL=C readelf -n "$program" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
debug_path=.build-id/${build_id:0:2}/${build_id:2}.debug
# Compressed line information, as GCC 12's -gz and -gz=zlib write it (SHF_COMPRESSED sections);
# and a stripped program whose debug file is compressed so, as Debian's dh_strip makes it, in a
# /usr/lib/debug of the test's own, which a private mount gives it.
"$objcopy" --compress-debug-sections=zlib "$program" "$work/compressed"
mkdir -p "$work/debug/$(dirname "$debug_path")" "$work/other-debug/$(dirname "$debug_path")"
"$objcopy" --strip-unneeded "$program" "$work/stripped-packaged"
"$objcopy" --only-keep-debug --compress-debug-sections=zlib "$program" "$work/debug/$debug_path"
LC_ALL=C readelf -SW "$work/compressed" | grep -Eq '\.debug_line .* C ' || { echo "objcopy left .debug_line uncompressed"; exit 1; }
# Another build's debug file at the program's build ID: the same code, and a build ID of its own.
build_id_note "$work/other-build.note"
"$objcopy" --only-keep-debug --update-section .note.gnu.build-id="$work/other-build.note" "$program" "$work/other-debug/$debug_path"
# Damaged headers: a file that ends in its ELF header; one whose section names claim 2^40 bytes;
# one whose line table does, its name intact; one whose line table's name lies beyond the names,
# its size intact; and a Windows .exe of two bytes.
printf '\177ELF, and no more' >"$work/damaged"
damaged_copy() { # copy section field: that field of the section's header made one that no file holds
  local index
  cp "$program" "$work/$1"
  index=$(LC_ALL=C readelf -W -S "$program" | sed -n "s/^  \[ *\([0-9]*\)\] $2 .*/\1/p")
  [ -n "$index" ] || { echo "no section $2 in the program"; exit 1; }
  perl -e 'my ($path, $index, $field) = @ARGV; open(my $f, "+<:raw", $path) or die; read($f, my $h, 64);
    my ($wide, $big) = (ord(substr($h, 4, 1)) == 2, ord(substr($h, 5, 1)) == 2);
    my ($table, $entry) = $wide ? unpack($big ? "x40 Q> x10 n" : "x40 Q< x10 v", $h)
                                : unpack($big ? "x32 N x10 n" : "x32 V x10 v", $h);
    my $word = $big ? "N" : "V";
    seek($f, $table + $index * $entry + ($field eq "name" ? 0 : $wide ? 32 : 20), 0);
    print $f ($field eq "name" ? pack($word, 2**32 - 16) : $wide ? pack($big ? "Q>" : "Q<", 2**40) : pack($word, 2**32 - 1));' \
    "$work/$1" "$index" "$3"
}
damaged_copy huge-section .shstrtab size
damaged_copy huge-line-table .debug_line size
damaged_copy nameless-line-table .debug_line name
printf 'MZ' >"$work/two-byte.exe"
# A stripped program with no build ID whose only credit line straddles two 64 KiB chunks of the
# file, and the same with the credit line broken there: only the first is toggle-solver.
"$objcopy" --strip-unneeded --remove-section=.note.gnu.build-id "$program" "$work/straddling"
perl -e 'my ($path, $line) = @ARGV; open(my $f, "+<:raw", $path) or die; local $/; my $bytes = <$f>;
  $bytes =~ s/\Q$line\E/"x" x length $line/ge;
  my $boundary = 65536 * (1 + int(length($bytes) / 65536));
  $bytes .= "\0" x ($boundary - 7 - length $bytes) . $line . "\0";
  seek($f, 0, 0); print $f $bytes;' "$work/straddling" "$credit_line"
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
# The longest report a build writes: the walk's limit of lines for the frames walked, then one more.
repeat() { perl -e 'print $ARGV[0] x $ARGV[1]' "$@"; }
deep() { # walk-lines
  { sed -n '1,3p' "$work/201.crlf"; repeat "  $check201"$'\r\n' $(($1 - 1)); printf '  %s\r\n\r\n' "$into_main"; } >"$work/deep-$1"
  { repeat "$(head -n 1 "$work/201.expected")"$'\n' "$1"; tail -n 1 "$work/201.expected"; } >"$work/deep-$1.expected"
}
deep "$walk_lines"
deep $((walk_lines + 1))
deep 200000
# Reports of the same addresses, more of them than may wait for their answers at once.
repeat "$(cat "$work/201.crlf")" 2000 >"$work/2000-reports"
repeat "$(cat "$work/201.expected")"$'\n' 2000 >"$work/2000-reports.expected"
# Reports of every address in the program's code that the look-up tool names a line of, each
# report beginning in the dialogue and ending in main: more addresses than are ever asked at once,
# whose answers hold routines inlined there, each with a function and a line of its own.
read -r text_start text_size < <(LC_ALL=C readelf -W -S "$program" \
  | sed -n 's/^  \[ *[0-9]*\] \.text  *PROGBITS  *\([0-9a-f]*\) [0-9a-f]* \([0-9a-f]*\) .*/0x\1 0x\2/p')
perl -e 'printf "0x%x\n", $_ for hex($ARGV[0]) .. hex($ARGV[0]) + hex($ARGV[1]) - 1' "$text_start" "$text_size" \
  | "$ADDR2LINE" -a -i -f -C -e "$program" \
  | perl -ne 'chomp; if (/^0x([0-9a-f]+)$/) { print "$at @last[-2, -1]\n" if defined $at; ($at, @last) = (hex $1) }
              else { push @last, s/ \(discriminator [0-9]+\)$//r }
              END { print "$at @last[-2, -1]\n" }' \
  | perl -ne 'my ($at, $function, $place) = /^(\d+) (.*) (\S+)$/ or next;
              printf "0x%08X %s %s\n", $at + 1, $function, $place if $function ne "??" && $place =~ /:[1-9][0-9]*$/' >"$work/code.lines"
grep -q '^0x[0-9A-F]* main startup/main\.cpp' "$work/code.lines" && [ "$(wc -l <"$work/code.lines")" -gt 5000 ] \
  || { echo "the look-up tool names too few lines of the code"; head "$work/code.lines"; exit 1; }
perl -e 'my ($lines, $first, $last, $input, $expected) = @ARGV; open(my $in, "<", $lines) or die; my @all = <$in>;
  open(my $report, ">", $input) or die; open(my $shown, ">", $expected) or die;
  while (my @part = splice @all, 0, 200) {
    print $report "Runtime error 201 at $first\r\n  $first\r\n", map({ "  " . (split / /)[0] . "\r\n" } @part), "  $last\r\n\r\n";
    print $shown $first, " dialogue::main() dialogue/dialogue.cpp:", $ARGV[5], "\n", @part, "$last main startup/main.cpp:$ARGV[6]\n";
  }' "$work/code.lines" "$check201" "$into_main" "$work/code-reports" "$work/code-reports.named" "$range_line" "$main_line"
by_base_names <"$work/code-reports.named" >"$work/code-reports.expected"
# Reports cut short, as output truncated after some lines: after the line that repeats the first
# address, and after 100 of the deepest report's backtrace lines; what each holds is looked up.
sed -n '1,3p' "$work/201.crlf" >"$work/201.cut-short"
head -n 1 "$work/201.expected" >"$work/201.cut-short.expected"
head -n 103 "$work/deep-$walk_lines" >"$work/deep.cut-short"
head -n 101 "$work/deep-$walk_lines.expected" >"$work/deep.cut-short.expected"
# The help, which -h prints as --help does.
symbolize --help >"$work/help"
# Without -e: the symbolizer installed beside a program, with another program first on PATH; and
# installed alone, with the program on PATH.
mkdir -p "$work/installed" "$work/alone" "$work/on-path" "$work/program-on-path"
cp "$symbolizer" "$work/installed/toggle-solver-symbolize"
cp "$program" "$work/installed/toggle-solver"
cp "$symbolizer" "$work/alone/toggle-solver-symbolize"
cp /bin/true "$work/on-path/toggle-solver"
cp "$program" "$work/program-on-path/toggle-solver"
installed() { PATH="$work/on-path:$PATH" timeout 20 "$perl" "$work/installed/toggle-solver-symbolize" "$@"; }
alone() { PATH="$work/program-on-path:$PATH" timeout 20 "$perl" "$work/alone/toggle-solver-symbolize" "$@"; }
alone_without_program() { timeout 20 "$perl" "$work/alone/toggle-solver-symbolize" "$@"; }
# A report file named like an option, given after --; and a program named like one.
cp "$work/201.crlf" "$work/-h"
cp "$program" "$work/-rf"
cp "$work/stripped/toggle-solver" "$work/-stripped"
in_work() { (cd "$work" && "$@"); }
# Look-up tools that answer one line short: the last line dropped, and the first function's.
short_tool() { # name sed-command
  printf '#!/bin/sh\n%q "$@" | sed %q\n' "$(command -v "$ADDR2LINE")" "$2" >"$work/$1"
  chmod +x "$work/$1"
}
# The addresses that the symbolizer asks for the 201 report, each one byte earlier.
asked_check201=$(printf '0x%x' $((check201 - 1)))
asked_into_main=$(printf '0x%x' $((into_main - 1)))
short_tool last-line-dropped '$d'
short_tool function-dropped 2d
# A toolchain whose addr2line is the one under test, and whose readelf answers out of form or
# cannot be run; and a PATH with addr2line and no readelf.
mkdir -p "$work/odd" "$work/no-readelf"
ln -s "$(command -v "$ADDR2LINE")" "$work/odd/chatty-addr2line"
printf '#!/bin/sh\necho all is well\n' >"$work/odd/chatty-readelf"
ln -s "$(command -v "$ADDR2LINE")" "$work/odd/broken-addr2line"
printf '#!/nonexistent/sh\n' >"$work/odd/broken-readelf"
chmod +x "$work/odd/chatty-readelf" "$work/odd/broken-readelf"
ln -s "$(command -v addr2line)" "$work/no-readelf/addr2line"
# The program cut to lengths that end inside each part that is read of it: the file header, the
# section headers, the sections. A file rewritten while it is read is read as one of these.
size=$(stat -c %s "$program")
truncated_lengths=(0 1 3 4 5 63 64 65 $((size / 4)) $((size / 2)) $((size - 1)))
for length in "${truncated_lengths[@]}"; do head -c "$length" "$program" >"$work/cut-$length"; done
# The addresses the stop key's report names with addr2line, for llvm-symbolizer to name alike.
symbolize -e "$program" <"$work/0.crlf" >"$work/0.expected" 2>&1 || { echo "the stop key's report does not look up:"; cat "$work/0.expected"; exit 1; }

# 48 MiB of address space in all: a reader that holds the 64 MiB line cannot run in it.
in_bounded_memory() { (ulimit -v 49152 && "$@"); }
without_look_up_tools() { env -u ADDR2LINE PATH=/nonexistent "$perl" "$symbolizer" "$@"; }
to_full_output() { "$@" >/dev/full; }
# A file-size limit of 0 on an output file; standard error goes to a pipe, which no limit holds.
to_size_limited_output() { (ulimit -f 0 && "$@" 2>&1 >"$work/size-limited") | cat >&2; }
# A library preloaded, as faketime is under reprotest, would take the free descriptor 0 itself.
with_input_closed() { (unset LD_PRELOAD; "$@" <&-); }
# A pipe whose reader has closed before the first write, as after head -c0.
to_gone_reader() { perl -e 'pipe(my $reader, my $writer) or die; close $reader; open(STDOUT, ">&", $writer) or die; exec @ARGV' timeout 20 "$perl" "$symbolizer" "$@"; }
# Standard input as a pipe left non-blocking by whoever shares it, its input coming late in two parts.
from_late_nonblocking_pipe() {
  perl -e 'use Fcntl; local $/; my $input = <STDIN>; pipe(my $reader, my $writer) or die;
    my $pid = fork // die;
    if ($pid == 0) { close $reader; select undef, undef, undef, 0.3; syswrite $writer, substr($input, 0, 30);
                     select undef, undef, undef, 0.3; syswrite $writer, substr($input, 30); exit 0 }
    close $writer; open(STDIN, "<&", $reader) or die;
    fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or die; exec @ARGV' "$@"
}
with_tool() { local tool=$1; shift; ADDR2LINE="$work/$tool" symbolize "$@"; }
# An addr2line that never answers; the symbolizer gives up after its bound of 30 s.
printf '#!/bin/sh\nexec sleep 120\n' >"$work/sleepy-addr2line"
chmod +x "$work/sleepy-addr2line"
with_slow_tool() { ADDR2LINE="$work/sleepy-addr2line" timeout 60 "$perl" "$symbolizer" "$@"; }
# A /usr/lib/debug of the test's own, mounted in a private namespace, where addr2line looks for a
# stripped program's debug file by its build ID. Arguments: its folder, the symbolizer's
# arguments, and what runs the symbolizer, if anything (such as env PATH=...).
private_debug=0
[ -d /usr/lib/debug ] && unshare -rm true 2>/dev/null && private_debug=1
with_debug_files() { # folder -e program [runner...]
  local folder=$1 executable=$3
  shift 3
  unshare -rm sh -c 'mount --bind "$1" /usr/lib/debug && shift && exec "$@"' sh "$folder" "$@" \
    "$(command -v timeout)" 20 "$perl" "$symbolizer" -e "$executable"
}
without_readelf() { env -u ADDR2LINE PATH="$work/no-readelf" "$perl" "$symbolizer" "$@"; }
#   name                                             status expected            stderr says                       input             command
row "201 names the range_check call (CR LF)"         0 "$W/201.expected"   ""                                "$W/201.crlf"     symbolize -e "$program"
row "106 names the io_check call"                    0 "$W/106.expected"   ""                                "$W/106.crlf"     symbolize -e "$program"
row "lines ending in LF"                             0 "$W/201.expected"   ""                                "$W/nothing"      symbolize -e "$program" "$W/201.lf"
row "a script(1) typescript, CR CR LF"               0 "$W/201.expected"   ""                                "$W/nothing"      symbolize -e "$program" "$W/201.typescript"
row "blanks and tabs after each line, as pasted"    0 "$W/201.expected"   ""                                "$W/201.blanks"   symbolize -e "$program"
row "blanks after the address lines alone"          0 "$W/201.expected"   ""                                "$W/201.blanks-in-walk" symbolize -e "$program"
row "any number of CRs before each LF"              0 "$W/201.expected"   ""                                "$W/201.crs"      symbolize -e "$program"
row "lower-case hexadecimal"                         0 "$W/201.expected"   ""                                "$W/201.lower"    symbolize -e "$program"
row "a program named like an option (-e -rf)"       0 "$W/201.expected"   ""                                "$W/201.crlf"     in_work symbolize -e -rf
row "a stripped program named like an option"       7 "$W/nothing"        "'-stripped' is stripped and .* found no debug file of its build, wanted as /usr/lib/debug/" "$W/201.crlf" in_work symbolize -e -stripped
row "a report after other text on its line"          0 "$W/201.expected"   ""                                "$W/201.after-text" symbolize -e "$program"
row "a last line without its line end"               0 "$W/201.expected"   ""                                "$W/201.cut"      symbolize -e "$program"
row "two reports, each in turn"                      0 "$W/both.expected"  ""                                "$W/both"         symbolize -e "$program"
row "two files, each in turn"                        0 "$W/both.expected"  ""                                "$W/nothing"      symbolize -e "$program" "$W/201.crlf" "$W/106.crlf"
row "a 64 MiB line in bounded memory"                0 "$W/201.expected"   ""                                "$W/nothing"      in_bounded_memory symbolize -e "$program" "$W/201.long-line"
row "the longest report a build writes"              0 "$W/deep-$walk_lines.expected" ""                     "$W/deep-$walk_lines" symbolize -e "$program"
row "a report one backtrace line longer"             6 "$W/nothing"        "walks more than $walk_lines frames" "$W/deep-$((walk_lines + 1))" symbolize -e "$program"
row "a report of 200,000 addresses"                  6 "$W/nothing"        "walks more than $walk_lines frames" "$W/deep-200000"  symbolize -e "$program"
row "2,000 reports of the same addresses, in turn"  0 "$W/2000-reports.expected" ""                       "$W/2000-reports" symbolize -e "$program"
row "every line of the code, in reports"             0 "$W/code-reports.expected" ""                       "$W/code-reports" base_named_symbolize -e "$program"
row "a report cut short after its first address"     11 "$W/201.cut-short.expected" "0x${check201#0x} is cut short: it ends after 1 addresses, at 0x${check201#0x} in dialogue::main\(\)" "$W/201.cut-short" symbolize -e "$program"
row "a report cut short in its backtrace"            11 "$W/deep.cut-short.expected" "is cut short: it ends after 101 addresses" "$W/deep.cut-short" symbolize -e "$program"
row "standard input non-blocking, its input late"    0 "$W/201.expected"   ""                                "$W/201.crlf"     from_late_nonblocking_pipe timeout 20 "$perl" "$symbolizer" -e "$program"
row "a missing report file"                          3 "$W/nothing"        "cannot read .*No such file"      "$W/nothing"      symbolize -e "$program" "$W/missing"
row "a report file named with a line end"            3 "$W/nothing"        "cannot read '.*/a[\\]nb': No such file" "$W/nothing" symbolize -e "$program" "$W/a"$'\n'"b"
row "a directory as report file"                     3 "$W/nothing"        "cannot read .*Is a directory"    "$W/nothing"      symbolize -e "$program" "$W/directory"
row "a FIFO with no writer as report file"           3 "$W/nothing"        "fifo' is not a regular file"     "$W/nothing"      symbolize -e "$program" "$W/fifo"
row "standard input closed"                          3 "$W/nothing"        "cannot read standard input: it is closed" "$W/nothing" with_input_closed symbolize -e "$program"
row "no report in the input"                         1 "$W/nothing"        "no error report in standard input" "$W/no-report"  symbolize -e "$program"
# This machine's /bin/true, which a cross build's addr2line cannot read: of another machine.
row "another program"                                6 "$W/nothing"        "/bin/true' is (not toggle-solver|damaged or no program for this machine)" "$W/201.crlf" symbolize -e /bin/true
row "a damaged ELF file: its header cut short"       6 "$W/nothing"        "damaged' is damaged"  "$W/201.crlf"     symbolize -e "$W/damaged"
row "a damaged ELF file: a section of 2^40 bytes"    6 "$W/nothing"        "huge-section' is damaged" "$W/201.crlf" symbolize -e "$W/huge-section"
row "a damaged ELF file: a line table of 2^40 bytes" 6 "$W/nothing"        "huge-line-table'(: not the build| is damaged)" "$W/201.crlf" symbolize -e "$W/huge-line-table"
row "a damaged ELF file: a name beyond the names"    6 "$W/nothing"        "nameless-line-table' is damaged" "$W/201.crlf" symbolize -e "$W/nameless-line-table"
row "a damaged Windows .exe of two bytes"            6 "$W/nothing"        "two-byte.exe' is a damaged Windows .exe" "$W/201.crlf" symbolize -e "$W/two-byte.exe"
for length in "${truncated_lengths[@]}"; do
  said=$([ "$length" -lt 4 ] && echo "is not a program" || echo "is damaged")
  row "the program cut to $length bytes"             6 "$W/nothing"        "cut-$length' $said"              "$W/201.crlf"     symbolize -e "$W/cut-$length"
done
row "another build: a check outside the dialogue"    6 "$W/nothing"        "lies in main, not in the dialogue" "$W/check-in-main" symbolize -e "$program"
row "another build: the last address not in main"    6 "$W/nothing"        "not in main"                     "$W/last-in-dialogue" symbolize -e "$program"
row "another build: an address in no routine"        6 "$W/nothing"        "does not resolve"                "$W/in-no-routine" symbolize -e "$program"
row "stripped, no debug file of its build ID"      7 "$W/nothing"        "stripped/toggle-solver' is stripped and '.*addr2line' [(]Debian: binutils[^)]*[)] found no debug file of its build, wanted as /usr/lib/debug/[.]build-id/${own_build_id:0:2}/${own_build_id:2}[.]debug [(]its build ID[)]: install toggle-solver-dbgsym for the packaged program, or name the unstripped program of its build tree with -e\$" "$W/201.crlf" symbolize -e "$W/stripped/toggle-solver"
row "a FIFO where its debug file is looked for"      7 "$W/nothing"        "beside-fifo/toggle-solver.debug' beside the program is not a regular file" "$W/201.crlf" symbolize -e "$W/beside-fifo/toggle-solver"
row "built without line information"                 10 "$W/nothing"       "without-lines' was built without line information; build it with -g\$" "$W/201.crlf" symbolize -e "$W/without-lines"
row "compressed line information (-gz)"              0 "$W/201.expected"   ""                                "$W/201.crlf"     symbolize -e "$W/compressed"
if [ "$private_debug" = 1 ]; then
  row "stripped, its debug file at its build ID"     0 "$W/201.expected"   ""                                "$W/201.crlf"     with_debug_files "$W/debug" -e "$W/stripped-packaged"
  row "another build's debug file at its build ID"   7 "$W/nothing"        "stripped-packaged' is stripped and .* found no debug file of its build, wanted as /usr/lib/debug/$debug_path" "$W/201.crlf" with_debug_files "$W/other-debug" -e "$W/stripped-packaged"
else
  skip "debug files under /usr/lib/debug" "no /usr/lib/debug, or no private mount (unshare -rm) here"
fi
row "the credit line across two 64 KiB chunks"       7 "$W/nothing"        "straddling' is stripped and names no debug file" "$W/201.crlf" symbolize -e "$W/straddling"
row "the credit line broken there"                   6 "$W/nothing"        "straddling-broken' is not toggle-solver" "$W/201.crlf" symbolize -e "$W/straddling-broken"
row "a FIFO as the program"                          5 "$W/nothing"        "fifo' is not a regular file"     "$W/201.crlf"     symbolize -e "$W/fifo"
row "/dev/zero as the program"                       5 "$W/nothing"        "/dev/zero' is not a regular file" "$W/201.crlf"    symbolize -e /dev/zero
row "a missing program"                              5 "$W/nothing"        "cannot use .*No such file"       "$W/201.crlf"     symbolize -e "$W/missing"
row "NUL bytes in the input"                         4 "$W/nothing"        "NUL byte at offset 25"           "$W/nul"          symbolize -e "$program"
row "-eEXECUTABLE as one argument"                   0 "$W/201.expected"   ""                                "$W/201.crlf"     symbolize -e"$program"
row "-e after the report file"                       0 "$W/201.expected"   ""                                "$W/nothing"      symbolize "$W/201.crlf" -e "$program"
row "-- before a report file named -h"               0 "$W/201.expected"   ""                                "$W/nothing"      in_work symbolize -e "$program" -- -h
row "-h prints the help"                             0 "$W/help"           ""                                "$W/201.crlf"     symbolize -h
row "-e without an executable"                       2 "$W/nothing"        "-e needs an executable"          "$W/201.crlf"     symbolize -e
row "an unknown option"                              2 "$W/nothing"        "unknown option '-x'"             "$W/201.crlf"     symbolize -x
row "without -e: the program beside it, not on PATH" 0 "$W/201.expected"   ""                                "$W/201.crlf"     installed
row "without -e: none beside it, the one on PATH"    0 "$W/201.expected"   ""                                "$W/201.crlf"     alone
row "without -e: none beside it nor on PATH"         5 "$W/nothing"        "no toggle-solver beside this script or on PATH" "$W/201.crlf" env PATH=/nonexistent "$perl" "$W/alone/toggle-solver-symbolize"
row "no look-up tool"                                8 "$W/nothing"        "neither .* nor llvm-symbolizer"  "$W/201.crlf"     without_look_up_tools -e "$program"
row "addr2line, and no readelf"                     8 "$W/nothing"        "neither '.*/no-readelf/readelf' nor 'readelf' nor llvm-readelf is installed [(]Debian: binutils or llvm[)]" "$W/201.crlf"  without_readelf -e "$W/stripped/toggle-solver"
row "a readelf that answers out of form"             8 "$W/nothing"        "chatty-readelf' [(]Debian: binutils[^)]*[)] answered out of the form of readelf -W -S" "$W/201.crlf" with_tool odd/chatty-addr2line -e "$W/stripped/toggle-solver"
row "a readelf that cannot be run"                   8 "$W/nothing"        "cannot run '.*/broken-readelf'"  "$W/201.crlf"     with_tool odd/broken-addr2line -e "$W/stripped/toggle-solver"
row "a look-up tool that never answers"              8 "$W/nothing"        "sleepy-addr2line' [(]Debian: binutils[^)]*[)] did not answer within 30 s\$" "$W/201.crlf" with_slow_tool -e "$program"
row "a look-up tool that drops its last line"        8 "$W/nothing"        "answered 2 lines for $asked_into_main," "$W/201.crlf" with_tool last-line-dropped -e "$program"
row "a look-up tool that drops a function"           8 "$W/nothing"        "answered 2 lines for $asked_check201," "$W/201.crlf" with_tool function-dropped -e "$program"
row "output that cannot be written"                  9 "$W/nothing"        "cannot write the output: No space" "$W/201.crlf"   to_full_output symbolize -e "$program"
row "help that cannot be written"                    9 "$W/nothing"        "cannot write the output: No space" "$W/201.crlf"   to_full_output symbolize --help
row "a cut-short report's lines unwritable"          9 "$W/nothing"        "cannot write the output: No space" "$W/201.cut-short" to_full_output symbolize -e "$program"
row "output under a file-size limit of 0"            9 "$W/nothing"        "cannot write the output: File too large" "$W/201.crlf" to_size_limited_output symbolize -e "$program"
row "output to a pipe whose reader has gone"         9 "$W/nothing"        "cannot write the output: Broken pipe" "$W/201.crlf" to_gone_reader -e "$program"
# A stop key's report starts where the key was taken, in a console routine, and is of this build.
if head -n 1 "$work/0.expected" | grep -Eq '^0x[0-9A-F]{8} console::.* console/[a-z_]+\.cpp:[0-9]+$' &&
   tail -n 1 "$work/0.expected" | grep -Eq "^$into_main main startup/main\.cpp:$main_line\$"; then
  echo "ok   a stop key's report, from a console routine"
else
  failures=$((failures + 1))
  echo "FAIL a stop key's report, from a console routine:"; sed 's/^/    /' "$work/0.expected"
fi
# The manual page lists the statuses that --help makes from the script's table.
help_statuses=$(sed -n '/^Exit status:/,$s/^  \([0-9]*\) .*/\1/p' "$work/help" | tr '\n' ' ')
page_statuses=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH EXAMPLES/s/^\.B \([0-9]*\)$/\1/p' "$source_dir/man/toggle-solver-symbolize.1.in" | tr '\n' ' ')
if [ "$help_statuses" = "$page_statuses" ] && [ -n "$help_statuses" ]; then
  echo "ok   the manual page lists the statuses of --help"
else
  failures=$((failures + 1))
  echo "FAIL the manual page lists the statuses $page_statuses, --help $help_statuses"
fi
# llvm-symbolizer, where addr2line is not found, names the same functions and lines.
if [ -n "$llvm" ]; then
  row "llvm-symbolizer: 201 as addr2line names it"   0 "$W/201.expected"   ""                                "$W/201.crlf"     with_llvm_symbolizer -e "$program"
  row "llvm-symbolizer: 106 as addr2line names it"   0 "$W/106.expected"   ""                                "$W/106.crlf"     with_llvm_symbolizer -e "$program"
  row "llvm-symbolizer: a stop key's report alike"   0 "$W/0.expected"     ""                                "$W/0.crlf"       with_llvm_symbolizer -e "$program"
  # llvm's tools alone, without binutils, and only under the names that Debian's llvm-N packages
  # give them, as where the llvm package is missing.
  mkdir "$work/versioned"
  for tool in llvm-symbolizer llvm-readelf llvm-objdump; do
    ln -s "$(readlink -f "$(command -v "${llvm/llvm-symbolizer/$tool}")")" "$work/versioned/$tool-99"
  done
  only_versioned_llvm() { ADDR2LINE=/nonexistent/addr2line PATH="$work/versioned" "$(command -v timeout)" 20 "$perl" "$symbolizer" "$@"; }
  row "llvm's tools alone, as llvm-N installs them"  0 "$W/201.expected"   ""                                "$W/201.crlf"     only_versioned_llvm -e "$program"
  if [ "$private_debug" = 1 ]; then
    row "llvm's tools alone: a stripped program"     0 "$W/201.expected"   ""                                "$W/201.crlf"     with_debug_files "$W/debug" -e "$W/stripped-packaged" env PATH="$work/versioned"
  fi
  row "llvm's tools alone: a damaged ELF file"       6 "$W/nothing"        "huge-section'(: not the build| is damaged)" "$W/201.crlf" only_versioned_llvm -e "$W/huge-section"
else
  skip "llvm-symbolizer names what addr2line names" "no llvm-symbolizer on PATH (Debian: llvm-14)"
fi
# Windows image bases, of a PE32 and a PE32+ program built here: a report of two addresses, in a
# routine and in main, looks up to what that Windows toolchain's addr2line names there.
windows_row() { # triple symbol-prefix image-base
  local compiler=$1-w64-mingw32-gcc
  if ! command -v "$compiler" >/dev/null; then
    skip "a $1 Windows program's image base" "no $compiler (Debian: gcc-mingw-w64-${1/_/-}-posix)"
    return
  fi
  printf '__attribute__((noinline)) int leaf(int x) { return x + 1; }\nint main(void) { return leaf(2); }\n' >"$work/tiny.c"
  (cd "$work" && "$compiler" -g -O0 tiny.c -o "tiny-$1.exe")
  local leaf main
  leaf=$("$1-w64-mingw32-nm" "$work/tiny-$1.exe" | awk -v name="$2leaf" '$3 == name { print $1 }')
  main=$("$1-w64-mingw32-nm" "$work/tiny-$1.exe" | awk -v name="$2main" '$3 == name { print $1 }')
  local at_leaf=$((0x$leaf - $3 + 1)) at_main=$((0x$main - $3 + 4))
  printf 'Runtime error 0 at 0x%08X\r\n  0x%08X\r\n  0x%08X\r\n\r\n' $at_leaf $at_leaf $at_main >"$work/tiny-$1.report"
  "$1-w64-mingw32-addr2line" -f -C -e "$work/tiny-$1.exe" "$(printf '0x%x' $((0x$leaf)))" "$(printf '0x%x' $((0x$main + 3)))" \
    | paste -d' ' - - | awk -v a="$(printf '0x%08X' $at_leaf)" -v b="$(printf '0x%08X' $at_main)" '{ print (NR == 1 ? a : b) " " $0 }' \
    >"$work/tiny-$1.expected"
  if ! grep -q '^0x[0-9A-F]* main .*tiny\.c:2$' "$work/tiny-$1.expected"; then
    failures=$((failures + 1))
    echo "FAIL tiny-$1.exe looks up to no line of main:"; sed 's/^/    /' "$work/tiny-$1.expected"
  fi
  row "a $1 Windows program's image base ($3)"      0 "$work/tiny-$1.expected" "" "$work/tiny-$1.report" env ADDR2LINE="$1-w64-mingw32-addr2line" timeout 20 "$perl" "$symbolizer" -e "$work/tiny-$1.exe"
  if [ -n "$llvm" ]; then
    # llvm-symbolizer names the source file as the compiler was given it, without its directory.
    sed "s| $work/| |" "$work/tiny-$1.expected" >"$work/tiny-$1.llvm-expected"
    row "a $1 Windows program's image base, with llvm's tools alone" 0 "$work/tiny-$1.llvm-expected" "" "$work/tiny-$1.report" only_versioned_llvm -e "$work/tiny-$1.exe"
  fi
}
windows_row i686 _ $((0x400000))
windows_row x86_64 "" $((0x140000000))
finish
