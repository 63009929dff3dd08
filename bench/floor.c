/* The least this dialogue can cost: the same read and write calls as toggle-solver makes for the
 * benchmark's inputs, with the answers already known, and nothing else. One write per statement,
 * one read per delivery, then the end of the process. */
#include <string.h>
#include <unistd.h>

#define PROMPT(n) "please write down the " #n "\r\n"

/* A null text stands for one read of up to 4096 bytes, as toggle-solver asks for. */
struct call {
  const char *text;
  size_t length;
};

#define WRITE(s) {s, sizeof s - 1}
#define READ {NULL, 0}

/* Every line of input is available at once, so the whole input comes in the first delivery. */
#define PROMPTS                                                                                 \
  WRITE(PROMPT(1)), READ, WRITE(PROMPT(2)), WRITE(PROMPT(3)), WRITE(PROMPT(4)), WRITE(PROMPT(5)), \
      WRITE(PROMPT(6)), WRITE(PROMPT(7)), WRITE(PROMPT(8)), WRITE(PROMPT(9)), WRITE("the answer is\r\n")

static const struct call all_off[] = {
    PROMPTS, WRITE("1 "), WRITE("3 "), WRITE("5 "), WRITE("7 "), WRITE("9 "),
    WRITE("\r\n"), WRITE("Vendrix chu pin\r\n"), {NULL, 1}};

static const struct call last_combination[] = {
    PROMPTS, WRITE("1 "), WRITE("2 "), WRITE("3 "), WRITE("4 "), WRITE("5 "), WRITE("6 "),
    WRITE("7 "), WRITE("8 "), WRITE("9 "), WRITE("\r\n"), WRITE("Vendrix chu pin\r\n"), {NULL, 1}};

int main(int argc, char **argv) {
  const struct call *call = argc > 1 && strcmp(argv[1], "last") == 0 ? last_combination : all_off;
  char delivery[4096];
  for (; call->text != NULL || call->length == 0; ++call) {
    if (call->text == NULL) {
      if (read(0, delivery, sizeof delivery) < 0) _exit(1);
    } else if (write(1, call->text, call->length) != (ssize_t)call->length) {
      _exit(1);
    }
  }
  _exit(0);
}
