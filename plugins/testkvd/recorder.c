/*
 * A driver plug-in for tests: it records every call it receives, one line per call, in a
 * file named after its own path plus ".log". Variants are built from this one source with
 * the KVT_* definitions (signature, device number, name, left-out exports).
 *
 * Line formats:
 *   KVRegisterDriver
 *   KVGetName
 *   KVInitDevice dev=<n>
 *   KVDevicePresent
 *   KVParams dev=<n> show=<n> kind=<n> value=<n>
 *   KVInitShow dev=<n> show=<n>
 *   KVDraw dev=<n> show=<n> count=<n> bytes=<n> fnv=<hex> first=<x>,<y>,<r>,<g>,<b>,<lit>,<hold>
 *   KVHaltShow dev=<n> show=<n>
 *   KVHalt
 *   OVERLAP <function>   (a call arrived while another one was still running)
 *
 * KVDevicePresent answers 0 while a file named after the plug-in's path plus ".absent" exists
 * (a test takes the device away and brings it back with it), else 1.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "xsp/kvdriver.h"

#ifndef KVT_SIGNATURE
#define KVT_SIGNATURE "KVDevice"
#endif
#ifndef KVT_DEVICE_NUMBER
#define KVT_DEVICE_NUMBER 7
#endif
#ifndef KVT_NAME
#define KVT_NAME "Recorder"
#endif

static int anchor;
static atomic_int callsInside;

/* The plug-in's own path followed by suffix; 0 when it cannot be told. */
static int OwnPath(char* path, size_t size, const char* suffix) {
  Dl_info info;
  if (dladdr(&anchor, &info) == 0 || info.dli_fname == NULL) return 0;
  snprintf(path, size, "%s%s", info.dli_fname, suffix);
  return 1;
}

static void Record(const char* format, ...) {
  char path[4096];
  FILE* f;
  va_list args;
  if (!OwnPath(path, sizeof path, ".log")) return;
  f = fopen(path, "a");
  if (f == NULL) return;
  va_start(args, format);
  vfprintf(f, format, args);
  va_end(args);
  fputc('\n', f);
  fclose(f);
}

static void Enter(const char* function) {
  if (atomic_fetch_add(&callsInside, 1) != 0) Record("OVERLAP %s", function);
}

static void Leave(void) { atomic_fetch_sub(&callsInside, 1); }

#ifndef KVT_NO_REGISTER
KV_EXPORT int16_t KVRegisterDriver(char* signature) {
  size_t n = strlen(KVT_SIGNATURE);
  Enter("KVRegisterDriver");
  if (n < KV_SIGNATURE_BUFFER_SIZE) n += 1; /* with its terminating zero when it fits */
  memcpy(signature, KVT_SIGNATURE, n);
  Record("KVRegisterDriver");
  Leave();
  return KVT_DEVICE_NUMBER;
}
#endif

#ifndef KVT_NO_GETNAME
KV_EXPORT void KVGetName(char* name) {
  size_t n = strlen(KVT_NAME);
  Enter("KVGetName");
  if (n < KV_NAME_BUFFER_SIZE) n += 1;
  if (n > KV_NAME_BUFFER_SIZE) n = KV_NAME_BUFFER_SIZE; /* a full buffer without a zero byte */
  memcpy(name, KVT_NAME, n);
  Record("KVGetName");
  Leave();
}
#endif

KV_EXPORT uint8_t KVInitDevice(uint16_t device) {
  Enter("KVInitDevice");
  Record("KVInitDevice dev=%u", (unsigned)device);
  Leave();
  return 1;
}

KV_EXPORT uint8_t KVDevicePresent(void) {
  char path[4096];
  FILE* absent = NULL;
  Enter("KVDevicePresent");
  Record("KVDevicePresent");
  if (OwnPath(path, sizeof path, ".absent")) absent = fopen(path, "r");
  if (absent != NULL) fclose(absent);
  Leave();
  return absent == NULL ? 1 : 0;
}

KV_EXPORT uint8_t KVParams(uint16_t device, uint16_t show, KVParamRecord* param) {
  Enter("KVParams");
  Record("KVParams dev=%u show=%u kind=%u value=%ld", (unsigned)device, (unsigned)show, (unsigned)param->kind,
         (long)param->value);
  Leave();
  return 1;
}

KV_EXPORT uint8_t KVInitShow(uint16_t device, uint16_t show) {
  Enter("KVInitShow");
  Record("KVInitShow dev=%u show=%u", (unsigned)device, (unsigned)show);
  Leave();
  return 1;
}

#ifndef KVT_NO_DRAW
KV_EXPORT void KVDraw(uint16_t device, uint16_t show, LaserPoint* points, int32_t count) {
  const unsigned char* bytes = (const unsigned char*)points;
  size_t size = (size_t)(count > 0 ? count : 0) * sizeof(LaserPoint);
  uint32_t fnv = 2166136261u;
  size_t i;
  struct timespec pause = {0, 200000}; /* widens the window in which an overlapping call shows */
  Enter("KVDraw");
  for (i = 0; i < size; ++i) fnv = (fnv ^ bytes[i]) * 16777619u;
  nanosleep(&pause, NULL);
  if (count > 0) {
    Record("KVDraw dev=%u show=%u count=%ld bytes=%lu fnv=%08lx first=%d,%d,%u,%u,%u,%u,%u", (unsigned)device,
           (unsigned)show, (long)count, (unsigned long)size, (unsigned long)fnv, points[0].x, points[0].y,
           (unsigned)points[0].red, (unsigned)points[0].green, (unsigned)points[0].blue,
           (unsigned)points[0].lit, (unsigned)points[0].hold);
  } else {
    Record("KVDraw dev=%u show=%u count=%ld bytes=0", (unsigned)device, (unsigned)show, (long)count);
  }
  Leave();
}
#endif

KV_EXPORT uint8_t KVHaltShow(uint16_t device, uint16_t show) {
  Enter("KVHaltShow");
  Record("KVHaltShow dev=%u show=%u", (unsigned)device, (unsigned)show);
  Leave();
  return 1;
}

KV_EXPORT uint8_t KVHalt(void) {
  Enter("KVHalt");
  Record("KVHalt");
  Leave();
  return 1;
}
