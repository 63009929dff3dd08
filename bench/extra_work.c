/* SPDX-FileCopyrightText: 2026 The toggle-solver developers */
/* SPDX-License-Identifier: MIT */
/* Work that bench/self_test links into toggle-solver, one kind at a time, so that the benchmark
 * must miss a goal: it is part of the program, so its cost counts as the program's. */
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#if defined EXTRA_INSTRUCTIONS
/* Some 60,000 instructions, well past the allowance of a quarter of the floor's 108,000. */
__attribute__((constructor)) static void extra_work(void) {
  for (volatile int i = 0; i < 20000; ++i) {
  }
}
#elif defined EXTRA_HEAP
__attribute__((constructor)) static void extra_work(void) {
  void *volatile block = malloc(16);
  free(block);
}
#elif defined EXTRA_CALLS
/* One call past the allowance of six. */
__attribute__((constructor)) static void extra_work(void) {
  for (int i = 0; i < 7; ++i) getppid();
}
#elif defined EXTRA_CALLS_PER_READ
/* Linked with -Wl,--wrap=read: two more calls for each delivery after the first, as if standard
 * input were asked again each time whether it can wait; a file, read in one go, hides them. */
ssize_t __real_read(int handle, void *buffer, size_t size);
ssize_t __wrap_read(int handle, void *buffer, size_t size) {
  static int deliveries;
  if (deliveries++ > 0) {
    getppid();
    getppid();
  }
  return __real_read(handle, buffer, size);
}
#endif
