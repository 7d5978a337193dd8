/* Entries of the libraries the checker loads at run time: the multilingual
 * API library, the language library and the vision-check library. */
#ifndef ZEP_SATELLITES_H
#define ZEP_SATELLITES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Multilingual API library ("Kncmlapi.dll") ------------------------------
 * Designates the language library for a checker library path. Writes the path
 * (at most 259 characters and a zero) to langPath and answers:
 *  -1 no language library designated; 1 use the English library in the same
 *  folder; 2 the designated library is abnormal, use the English one;
 *  other: use the path as written. */
typedef int (*mlGetStlPathFn)(const char* checkerPath, char* langPath);

/* ---- Language library ("US.dll") -----------------------------------------------
 * String table lookup: copies at most size-1 characters and a zero, answers the
 * count copied, 0 when the number is not in the table. */
typedef int (*ZepLoadStringFn)(unsigned id, char* buf, int size);

/* ---- Vision-check library ("Ospel043b.dll") -------------------------------------- */
typedef struct ErrRec ErrRec;

/* Finding block: a count of entries, then ten texts: severity "E" or "W",
 * part or mark name, value text, limit text or null, ... */
typedef struct VaFindingBlock {
    int16_t Count;
    const char* Texts[10];
} VaFindingBlock;

typedef void* (*VaHostResolverFn)(const char* name);
typedef void (*VaRegisterToGetAPIFn)(VaHostResolverFn resolver, const char* langPath);
typedef int (*VaJorvInitializeDllFn)(void);
typedef void (*VaJorvTerminateDllFn)(void);
typedef void (*VaReportErrorToMarvoFn)(ErrRec* rec, VaFindingBlock block);
/* The vision conversion text, zero-terminated. */
typedef const char* (*VaGetVisionIniDataFn)(void);

#ifdef __cplusplus
}
#endif

#endif
