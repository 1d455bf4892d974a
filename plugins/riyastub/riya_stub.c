/*
 * A stand-in for the RIYA card's vendor library, exporting the six functions XSP probes for
 * (with RIYA_STUB_INCOMPLETE, Ri_SetIntCh is left out). Only RiOpenDevices does anything: it
 * counts its calls, which RiyaStubOpenCount reports.
 */
#include <stdint.h>

#define RIYA_EXPORT __attribute__((visibility("default")))

static int openCount;

RIYA_EXPORT uint8_t RiOpenDevices(void) {
  ++openCount;
  return 1;
}
RIYA_EXPORT uint8_t RiStopShow(void) { return 0; }
RIYA_EXPORT uint8_t RiCloseDevices(void) { return 0; }
RIYA_EXPORT uint8_t RiSetShowCadr(void) { return 0; }
RIYA_EXPORT uint8_t Ri_InitChanal(void) { return 0; }
#ifndef RIYA_STUB_INCOMPLETE
RIYA_EXPORT uint8_t Ri_SetIntCh(void) { return 0; }
#endif
RIYA_EXPORT int RiyaStubOpenCount(void) { return openCount; }
