/*
 * Brings up the virtual base object, then the module object, each reached through its class's
 * GetInstance. An object that already exists is reused and not created again. A failure at any
 * step stops and deletes the base, even one found already running, together with a module created
 * here. StopVirtualBase tears down in reverse: module first, then base.
 */
#include "VirtualBase.h"

#include <new>

#include "BaseStepCode.h"
#include "CVzbZepBaseEx.h"
#include "CVzbZepModule.h"

extern "C" int StartVirtualBase(ErrRec* rec)
{
    if (!rec) return 0;
    ErrClear(rec);
    int stage = 0;
    if (!CVzbZepBaseEx::GetInstance()) {
        auto* base = new (std::nothrow) CVzbZepBaseEx();
        if (!base) {
            SetBaseError(VZB_STEP_NO_OBJECT, 0, rec, 0);
            return 0;
        }
        if (!base->Init(rec)) {
            SetBaseError(rec->ErrCode, 0, rec, 0);
            delete base;
            return 0;
        }
        if (!base->StartProcess(&stage, rec)) {
            SetBaseError(rec->ErrCode, stage, rec, 0);
            delete base;
            return 0;
        }
    }
    // A module start failure is reported with stage 0, not the stage the base start left.
    stage = 0;
    if (CVzbZepModule::GetInstance()) return 1;
    auto* module = new (std::nothrow) CVzbZepModule();
    CVzbZepBaseEx* base = CVzbZepBaseEx::GetInstance();
    if (!module) {
        SetBaseError(VZB_STEP_NO_OBJECT, 0, rec, 0);
        // The stop result goes into its own record, so rec keeps the start error.
        ErrRec stop;
        base->StopProcess(&stop);
        delete base;
        return 0;
    }
    if (module->Start(rec)) return 1;
    SetBaseError(rec->ErrCode, stage, rec, 0);
    ErrRec stop;
    base->StopProcess(&stop);
    delete base;
    delete module;
    return 0;
}

extern "C" int StopVirtualBase(ErrRec* rec)
{
    if (!rec) return 0;
    ErrClear(rec);
    // Deleting a null instance does nothing, so a missing module needs no check.
    delete CVzbZepModule::GetInstance();
    CVzbZepBaseEx* base = CVzbZepBaseEx::GetInstance();
    if (!base) return 1;
    int r = base->StopProcess(rec);
    // A failed stop reports stage 3, and the base is still deleted.
    if (!r) SetBaseError(rec->ErrCode, 3, rec, 0);
    delete base;
    return r;
}
