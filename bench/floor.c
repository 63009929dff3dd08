/* SPDX-FileCopyrightText: 2026 The toggle-solver developers */
/* SPDX-License-Identifier: MIT */
/* The floor: the least this dialogue can cost. It makes the same read and write calls as
 * toggle-solver makes for the two benchmark inputs, with the answers already known, and nothing
 * else: one write per statement, one read per delivery, then the end of the process. From a file
 * the whole input is one delivery; given "lines" as well, each line is one, as from a pipe or a
 * terminal that gets one line at a time. */
#include <string.h>
#include <unistd.h>

enum { kDeliverySize = 4096 };

struct call {
  int is_read;
  const char *text;
  size_t length;
};

#define WRITE(s) {0, s, sizeof s - 1}
#define READ {1, NULL, 0}
#define PROMPT(n) WRITE("please write down the " #n "\r\n")

/* Where each line is read when it comes alone; from a file only the first read is made. */
#define DIALOGUE_UP_TO_THE_ANSWER                                                                  \
  PROMPT(1), READ, PROMPT(2), READ, PROMPT(3), READ, PROMPT(4), READ, PROMPT(5), READ, PROMPT(6), \
      READ, PROMPT(7), READ, PROMPT(8), READ, PROMPT(9), READ, WRITE("the answer is\r\n")
#define CREDIT WRITE("\r\n"), WRITE("Vendrix chu pin\r\n"), READ, READ

static const struct call all_off[] = {
    DIALOGUE_UP_TO_THE_ANSWER,
    WRITE("1 "), WRITE("3 "), WRITE("5 "), WRITE("7 "), WRITE("9 "),
    CREDIT};

static const struct call last_combination[] = {
    DIALOGUE_UP_TO_THE_ANSWER,
    WRITE("1 "), WRITE("2 "), WRITE("3 "), WRITE("4 "), WRITE("5 "), WRITE("6 "), WRITE("7 "),
    WRITE("8 "), WRITE("9 "),
    CREDIT};

int main(int argc, char **argv) {
  const int last = argc > 1 && strcmp(argv[1], "last-combination") == 0;
  const struct call *call = last ? last_combination : all_off;
  const struct call *end = call + (last ? sizeof last_combination : sizeof all_off) / sizeof *call;
  const int by_lines = argc > 2 && strcmp(argv[2], "lines") == 0;
  int reads = 0;
  char delivery[kDeliverySize];
  for (; call != end; ++call) {
    if (call->is_read) {
      if ((by_lines || reads++ == 0) && read(0, delivery, sizeof delivery) < 0) _exit(1);
    } else if (write(1, call->text, call->length) != (ssize_t)call->length) {
      _exit(1);
    }
  }
  _exit(0);
}
