// Preloaded into xsp-cli by the card kill test: stops the program just before
// its n-th write to one file, as a pulled card, a power cut or a kill would.
//   XSP_STOP_FILE    the file whose writes are counted (its full path)
//   XSP_STOP_AT      n: the signal is raised before the n-th write (0: never)
//   XSP_STOP_SIGNAL  the signal raised (9 by default)
//   XSP_COUNT_FILE   when set, the number of writes counted is written there at exit
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long counted;

static int IsStopFile(int fd) {
  const char* want = getenv("XSP_STOP_FILE");
  if (!want) return 0;
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return 0;
  target[n] = '\0';
  return strcmp(target, want) == 0;
}

static void BeforeWrite(int fd) {
  if (!IsStopFile(fd)) return;
  ++counted;
  const char* at = getenv("XSP_STOP_AT");
  if (at && atol(at) == counted) {
    const char* sig = getenv("XSP_STOP_SIGNAL");
    raise(sig ? atoi(sig) : SIGKILL);
  }
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  BeforeWrite(fd);
  return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
  BeforeWrite(fd);
  return real(fd, buf, count, offset);
}

__attribute__((destructor)) static void WriteCount(void) {
  const char* file = getenv("XSP_COUNT_FILE");
  if (!file) return;
  FILE* f = fopen(file, "w");
  if (!f) return;
  fprintf(f, "%ld\n", counted);
  fclose(f);
}
