/*
 * Converts between a job's module type codes and the machine's type-and-revision pair, and tests
 * revisions against short lists. kModuleCodes drives the forward conversion, with a code % 100 and
 * code / 100 fallback. kModuleTypeCodes drives the reverse lookup. Each revision predicate is
 * produced by one macro and holds a -1-terminated static list searched by IsModuleRevInList.
 */
#include "ModuleRevision.h"

namespace {

struct ModuleCodeRow {
    int16_t code;
    int16_t type;
    int16_t revision;
};

// Job codes with their own machine type and revision; any other code gives
// type code % 100 and revision code / 100.
constexpr ModuleCodeRow kModuleCodes[] = {
    {232, 2, 49}, {501, 1, 4}, {502, 2, 4}, {601, 1, 5}, {602, 2, 5},
    {701, 1, 6},  {702, 2, 6}, {902, 2, 7}, {1201, 1, 8},
};

// The codes a module type and revision are known by; an unlisted revision
// of type 1 or 2 gives the type itself, any other type 0.
constexpr ModuleCodeRow kModuleTypeCodes[] = {
    {101, 1, 1}, {201, 1, 2}, {501, 1, 4}, {601, 1, 5}, {701, 1, 6}, {1201, 1, 8}, {102, 2, 1},
    {202, 2, 2}, {302, 2, 3}, {502, 2, 4}, {602, 2, 5}, {702, 2, 6}, {902, 2, 7},  {232, 2, 49},
};

constexpr int kMaxListEntries = 12;

}  // namespace

// Null out pointers give 0 and nothing is written. Otherwise the result is 1. Code 301 is unlisted
// and gives type 1, revision 3. Code 232 is listed and gives type 2, revision 49.
int ConvertModuleTypeMarvoToMachine(int16_t code, int16_t* type, int16_t* revision)
{
    if (!type || !revision) return 0;
    for (const ModuleCodeRow& r : kModuleCodes) {
        if (r.code == code) {
            *type = r.type;
            *revision = r.revision;
            return 1;
        }
    }
    *type = static_cast<int16_t>(code % 100);
    *revision = static_cast<int16_t>(code / 100);
    return 1;
}

// *out is written without a null check. For example, (2, 3) gives 302 and returns 3, (1, 9) gives
// 1 and returns 1, and (3, 1) gives 0 and returns 1.
int ModuleTypeCodeOf(int16_t type, int16_t revision, int* out)
{
    for (const ModuleCodeRow& r : kModuleTypeCodes) {
        if (r.type == type && r.revision == revision) {
            *out = r.code;
            return revision;
        }
    }
    if (type == 1 || type == 2) {
        *out = type;
        return type;
    }
    *out = 0;
    return revision;
}

int IsModuleRevInList(int16_t value, const int16_t* list)
{
    if (!list) return 0;
    // The search stops at the first -1 or after kMaxListEntries entries, so a list must end in -1
    // or hold at most 12 values. Searching for -1 itself always gives 0.
    for (int i = 0; i < kMaxListEntries && list[i] != -1; ++i)
        if (list[i] == value) return 1;
    return 0;
}

// Each generated predicate owns a function-local static list with -1 appended. Entry order does
// not matter, as IsModuleRev2to4 lists 2, 4, 3.
#define ZEP_MODULE_REV_PREDICATE(Name, ...)              \
    int Name(int16_t revision)                           \
    {                                                    \
        static const int16_t list[] = {__VA_ARGS__, -1}; \
        return IsModuleRevInList(revision, list);        \
    }

ZEP_MODULE_REV_PREDICATE(IsModuleRev0or1, 0, 1)
ZEP_MODULE_REV_PREDICATE(IsModuleRev1, 1)
ZEP_MODULE_REV_PREDICATE(IsModuleRev2to4, 2, 4, 3)
ZEP_MODULE_REV_PREDICATE(IsModuleRev3, 3)
ZEP_MODULE_REV_PREDICATE(IsModuleRev4or6, 4, 6)
ZEP_MODULE_REV_PREDICATE(IsModuleRev7, 7)
ZEP_MODULE_REV_PREDICATE(IsModuleRev8, 8)
ZEP_MODULE_REV_PREDICATE(IsModuleRev2456, 2, 4, 5, 6)
ZEP_MODULE_REV_PREDICATE(IsModuleRev257, 2, 5, 7)
ZEP_MODULE_REV_PREDICATE(IsModuleRev12578, 1, 2, 5, 7, 8)
ZEP_MODULE_REV_PREDICATE(IsModuleRev5to8or49, 5, 6, 49, 7, 8)

#undef ZEP_MODULE_REV_PREDICATE

int IsMultiToolHead(int16_t headType) { return headType == 20 || headType == 25 ? 1 : 0; }
