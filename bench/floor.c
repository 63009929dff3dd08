/* SPDX-FileCopyrightText: 2026 The toggle-solver developers */
/* SPDX-License-Identifier: MIT */
/* The floor: the least this dialogue can cost. It makes the same read and write calls as
 * toggle-solver makes for the two benchmark inputs, with the answers already known, and nothing
 * else: one write per statement, one read per delivery, then the end of the process. */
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

/* Every input line is there at once, so the whole input comes with the first delivery. */
#define DIALOGUE_UP_TO_THE_ANSWER                                                          \
  PROMPT(1), READ, PROMPT(2), PROMPT(3), PROMPT(4), PROMPT(5), PROMPT(6), PROMPT(7), PROMPT(8), \
      PROMPT(9), WRITE("the answer is\r\n")
#define CREDIT WRITE("\r\n"), WRITE("Vendrix chu pin\r\n")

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
  char delivery[kDeliverySize];
  for (; call != end; ++call) {
    if (call->is_read) {
      if (read(0, delivery, sizeof delivery) < 0) _exit(1);
    } else if (write(1, call->text, call->length) != (ssize_t)call->length) {
      _exit(1);
    }
  }
  _exit(0);
}
