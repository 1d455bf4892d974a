/*
 * kvdriver.h - the interface between XSP and a laser driver plug-in.
 *
 * A driver plug-in is an ELF shared object whose file name ends in ".kvd". XSP loads every
 * such file from its start directory once, at start-up, and never unloads it. The plug-in
 * exports the functions below with C linkage under exactly these names; XSP looks each one
 * up by name, so a plug-in may leave out any of them except KVRegisterDriver (a missing
 * export is simply never called). The calling convention is the platform's default one for
 * C functions (System V on x86-64 and AArch64).
 *
 * When XSP calls what:
 *   KVRegisterDriver  once when the library is loaded; fill the buffer with "KVDevice"
 *                     (the first 8 bytes are compared, case-sensitively) and return a
 *                     device number, or return -1 if this is not a device.
 *   KVGetName         once right after a successful registration; the text up to the first
 *                     zero byte (at most 21 characters) is the name shown to the user.
 *   KVInitDevice      when the device becomes the current one (only the first registered
 *                     plug-in ever does).
 *   KVDevicePresent   when the current device is chosen, and about once a second while laser
 *                     output is on (from a thread of its own: answer at once, without waiting
 *                     on the network or the hardware).
 *   KVParams          at start-up and whenever the points-per-second setting changes.
 *   KVInitShow        when laser output is switched on, and at every preview start while on.
 *   KVDraw            once per preview step while laser output is on. A preview that does not
 *                     loop keeps its last frame on the screen until it is stopped, and on the
 *                     laser too: that frame comes again once per step until then.
 *   KVHaltShow        at the end of every preview run (for one that does not loop: when it is
 *                     stopped or output is switched off), at every preview stop, and before
 *                     the device is deselected.
 *   KVHalt            right after KVHaltShow when the device is deselected.
 * KVCaps, KVSetupDlg and KVGetError are looked up by XSP but never called, so their
 * prototypes are not fixed here.
 *
 * Optional, for plug-ins written for this XSP (a plug-in without it is shown by name alone):
 *   KVGetInfo         whenever XSP describes the device (the device list, a device that is not
 *                     present): writes the text of one item (KV_INFO_...) with its zero byte
 *                     into text, at most size bytes, and returns its length without the zero
 *                     byte, or -1 for an item it does not know.
 *
 * Threads: calls may come from the user-interface thread or from the preview thread, but
 * XSP never makes two calls into the same plug-in at the same time.
 *
 * Results typed uint8_t are "byte" results; XSP ignores them, except that of
 * KVDevicePresent: non-zero when the device's hardware is there (the "Preview" light shows it).
 * XSP also uses the result of KVRegisterDriver.
 *
 * Compiles as C (C99 or later) and as C++.
 */
#ifndef XSP_KVDRIVER_H
#define XSP_KVDRIVER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define KV_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define KV_EXPORT __attribute__((visibility("default")))
#else
#define KV_EXPORT
#endif

/* The signature a device writes at the start of the registration buffer. */
#define KV_SIGNATURE "KVDevice"
#define KV_SIGNATURE_LENGTH 8
/* Size of the buffer handed to KVRegisterDriver (XSP may hand in a larger one). */
#define KV_SIGNATURE_BUFFER_SIZE 11
/* Size of the buffer handed to KVGetName (XSP may hand in a larger one). */
#define KV_NAME_BUFFER_SIZE 21

/* Parameter kinds of KVParams. */
#define KV_PARAM_POINTS_PER_SECOND 6

/* Items of KVGetInfo. */
#define KV_INFO_FAMILY 1  /* the kind of device, e.g. "Ether Dream" */
#define KV_INFO_ADDRESS 2 /* where it is: "192.168.1.50:7765", a serial number; empty if unknown */
#define KV_INFO_PROBLEM 3 /* why it is not present or its output stopped; empty when all is well */

/* lit field of LaserPoint. */
#define KV_POINT_DARK 0
#define KV_POINT_LIT 255

#pragma pack(push, 1)

/*
 * One laser point, 15 bytes, packed, multi-byte fields little-endian. Coordinates are XSP's
 * frame units: 0..4095 each, (2048, 2048) the centre, x to the right, y DOWNWARDS; no
 * scaling is applied. An empty frame arrives as a single dark point at the centre with
 * red 255 and hold 10.
 */
typedef struct LaserPoint {
  int16_t x;            /* offset 0 */
  int16_t y;            /* offset 2 */
  int16_t z;            /* offset 4, always 0 */
  uint8_t red;          /* offset 6 */
  uint8_t green;        /* offset 7 */
  uint8_t blue;         /* offset 8 */
  uint8_t reserved1[3]; /* offset 9, always 0 */
  uint8_t lit;          /* offset 12, KV_POINT_LIT or KV_POINT_DARK */
  uint8_t reserved2;    /* offset 13, always 0 */
  uint8_t hold;         /* offset 14, extra times the point is held, 0..15 */
} LaserPoint;

/* The record behind KVParams' pointer: 6 bytes, packed, little-endian. */
typedef struct KVParamRecord {
  uint16_t kind; /* offset 0, KV_PARAM_POINTS_PER_SECOND */
  int32_t value; /* offset 2, points per second, 5000..25000 */
} KVParamRecord;

#pragma pack(pop)

/* Compile-time layout checks that also work in C99 and C++98. */
typedef char kv_check_laser_point_size[(sizeof(LaserPoint) == 15) ? 1 : -1];
typedef char kv_check_laser_point_lit[(offsetof(LaserPoint, lit) == 12) ? 1 : -1];
typedef char kv_check_laser_point_hold[(offsetof(LaserPoint, hold) == 14) ? 1 : -1];
typedef char kv_check_param_record_size[(sizeof(KVParamRecord) == 6) ? 1 : -1];
typedef char kv_check_param_record_value[(offsetof(KVParamRecord, value) == 2) ? 1 : -1];

/*
 * The exports. device is the number the plug-in returned from KVRegisterDriver; show is
 * always 0. Pointers handed in are valid only during the call: keep no copy of them.
 */
typedef int16_t (*KVRegisterDriverFn)(char* signature);
typedef void (*KVGetNameFn)(char* name);
typedef uint8_t (*KVInitDeviceFn)(uint16_t device);
typedef uint8_t (*KVDevicePresentFn)(void);
typedef uint8_t (*KVParamsFn)(uint16_t device, uint16_t show, KVParamRecord* param);
typedef uint8_t (*KVInitShowFn)(uint16_t device, uint16_t show);
/* points: count records (count * 15 bytes) in frame order; a copy made for this call. */
typedef void (*KVDrawFn)(uint16_t device, uint16_t show, LaserPoint* points, int32_t count);
typedef uint8_t (*KVHaltShowFn)(uint16_t device, uint16_t show);
typedef uint8_t (*KVHaltFn)(void);
typedef int32_t (*KVGetInfoFn)(uint16_t device, int32_t what, char* text, int32_t size);

/* Prototypes for plug-in authors (XSP itself only uses the pointer types above). */
KV_EXPORT int16_t KVRegisterDriver(char* signature);
KV_EXPORT void KVGetName(char* name);
KV_EXPORT uint8_t KVInitDevice(uint16_t device);
KV_EXPORT uint8_t KVDevicePresent(void);
KV_EXPORT uint8_t KVParams(uint16_t device, uint16_t show, KVParamRecord* param);
KV_EXPORT uint8_t KVInitShow(uint16_t device, uint16_t show);
KV_EXPORT void KVDraw(uint16_t device, uint16_t show, LaserPoint* points, int32_t count);
KV_EXPORT uint8_t KVHaltShow(uint16_t device, uint16_t show);
KV_EXPORT uint8_t KVHalt(void);
KV_EXPORT int32_t KVGetInfo(uint16_t device, int32_t what, char* text, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* XSP_KVDRIVER_H */
