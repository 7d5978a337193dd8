/* ZEPChk0480: the job checker library's interface for a host.
 *
 * Calling order: KncRegisterToGetAPI (with the host's resolver), then
 * JorvInitializeDll, any number of start requests, then JorvTerminateDll.
 * Every export runs on the caller's thread; do not call two at once. */
#ifndef ZEPCHK0480_H
#define ZEPCHK0480_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ZEPCHK_API __attribute__((visibility("default")))
#else
#define ZEPCHK_API
#endif

/* One job of one lane (648 bytes). Texts are NUL-terminated in their field. */
typedef struct CheckJobInfo {
    char JobName[128];   /* 1 to 51 characters (the download refuses others) */
    char Revision[128];  /* 1 to 12 characters */
    int16_t Side;        /* 0 top, 1 bottom */
    int16_t GroupFlag;   /* 0 root job, 1 job in a group */
    char GroupName[128]; /* 1 to 63 characters when GroupFlag is 1 */
    char ModelName[128]; /* machine model name, 1 to 63 characters */
    char LineName[128];  /* shown in the report's context lines */
    int32_t SourceKind;  /* 1 host record functions, 2 job server, other: unused */
} CheckJobInfo;

#define CHECKJOB_MAX_MODULES 32

typedef struct CheckModuleEntry {
    int16_t ModuleNumber; /* 1-based */
    int16_t PairPosition; /* pair position code; 0 = derive it */
    uint8_t Padding[4];
} CheckModuleEntry;

/* Request of JorvStartEx and JorvStartExTempJob. */
typedef struct CheckJobInfoEx {
    CheckJobInfo Jobs[2];
    uint32_t Reserved1;
    uint8_t Padding1[4];
    uint32_t Reserved2;
    int16_t ModuleCount;
    uint8_t Padding2[2];
    CheckModuleEntry Modules[CHECKJOB_MAX_MODULES];
} CheckJobInfoEx;

/* Request of JorvmultiStart: up to three jobs; entry i is checked in job area i. */
typedef struct CheckJobList {
    CheckJobInfo* Jobs;
    int32_t Count;
} CheckJobList;

/* ---- Host functions, resolved by name through the resolver ---------------- */
typedef intptr_t UxKncHandle; /* record-set handle; 0 = failure */

typedef const char* (*UxKncReadSimpleItemFn)(int kind, const char* block, const char* path);
typedef UxKncHandle (*UxKncMOpenFn)(int kind, const char* block, const char* section, int side,
                                   const char* model);
typedef int (*UxKncMCloseFn)(UxKncHandle h);
typedef int (*UxKncMFirstFn)(UxKncHandle h);
typedef int (*UxKncMLastFn)(UxKncHandle h); /* number of records */
typedef int (*UxKncMNextFn)(UxKncHandle h);
typedef const char* (*UxKncMGetRecordFn)(UxKncHandle h); /* looked up, never called */
typedef const char* (*UxKncMGetValueFn)(UxKncHandle h, const char* item); /* null: absent */
typedef int (*UxKncMsgFn)(void* owner, const char* text); /* error, warning, information, log */
typedef int (*UxKncNotifyTerminationFn)(void* owner);
typedef int (*UxKncIsCancelFn)(void); /* 1 = stop the run */

/* The host's resolver: the address of a host function by name, or null. */
typedef void* (*KncResolverFn)(const char* name);

/* ---- Exports ---------------------------------------------------------------- */
ZEPCHK_API void KncRegisterToGetAPI(KncResolverFn resolver);
ZEPCHK_API int JorvInitializeDll(void);
ZEPCHK_API void JorvTerminateDll(void);
ZEPCHK_API int JorvStart(CheckJobInfo* jobs);
ZEPCHK_API int JorvStartTempJob(CheckJobInfo* run, CheckJobInfo* display);
ZEPCHK_API int JorvStartEx(CheckJobInfoEx* request);
ZEPCHK_API int JorvStartExTempJob(CheckJobInfoEx* run, CheckJobInfo* display);
ZEPCHK_API int JorvmultiStart(CheckJobList* list);
ZEPCHK_API void JorvGetVersion(char* buffer);
ZEPCHK_API void JorvDisplayWarning(uint32_t a);
ZEPCHK_API void JorvDisplayWarning2(uint32_t a, uint32_t b);

#ifdef __cplusplus
}
#endif

#endif
