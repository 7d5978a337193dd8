/*
 * Resolves every export that the checker library must offer, each looked up by name with dlsym
 * into the matching field of an Exports table. Only the first name that cannot be found is
 * recorded.
 */
#include "CheckerExports.h"

#include <dlfcn.h>

namespace zep::host {
namespace {

template <typename Fn>
bool Resolve(void* lib, const char* name, Fn& fn, std::string& missing)
{
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    if (!fn && missing.empty()) missing = name;
    return fn != nullptr;
}

}  // namespace

bool ResolveExports(void* lib, Exports& e, std::string& missing)
{
    missing.clear();
#define ZEP_RESOLVE(name) Resolve(lib, #name, e.name, missing)
    bool ok = ZEP_RESOLVE(KncRegisterToGetAPI);
    // The lookup comes before "&& ok", so every export is still tried after a failure. Written the
    // other way round, short-circuiting would skip the later lookups and leave those fields unset.
    ok = ZEP_RESOLVE(JorvInitializeDll) && ok;
    ok = ZEP_RESOLVE(JorvTerminateDll) && ok;
    ok = ZEP_RESOLVE(JorvStart) && ok;
    ok = ZEP_RESOLVE(JorvStartTempJob) && ok;
    ok = ZEP_RESOLVE(JorvStartEx) && ok;
    ok = ZEP_RESOLVE(JorvStartExTempJob) && ok;
    ok = ZEP_RESOLVE(JorvmultiStart) && ok;
    ok = ZEP_RESOLVE(JorvGetVersion) && ok;
    ok = ZEP_RESOLVE(JorvDisplayWarning) && ok;
    ok = ZEP_RESOLVE(JorvDisplayWarning2) && ok;
#undef ZEP_RESOLVE
    return ok;
}

}  // namespace zep::host
