// The checker's module side of the base link. A singleton that owns the task
// list (CVzbThreadMng); deleting it deletes every recorded task and waits for
// their threads. When one has not ended after the wait, what it may still use
// stays: the link sockets are left open and the task list is kept, so that the
// next stop waits for it again and the next start fails (step 0x3003) while it
// runs.
#pragma once
#include "zep/ErrRec.h"

class CVzbZepModule {
public:
    CVzbZepModule();
    virtual ~CVzbZepModule();
    CVzbZepModule(const CVzbZepModule&) = delete;
    CVzbZepModule& operator=(const CVzbZepModule&) = delete;

    static CVzbZepModule* GetInstance();

    // Module 1, side 1 in the register, the sockets, the module-side platform;
    // 0 with step code 0x3003 when the platform start-up fails.
    int Start(ErrRec* rec);

private:
    bool registered_ = false;
};

// Module-side platform start-up; 1 when every step passed.
int StartModulePlatform();
// Runs the socket start-up once (its result is ignored); always 1.
int CommStartupOnce(ErrRec* rec);
// Records a module-side task for the stop.
void RegisterModuleTask(uint16_t taskId);
// The longest wait for the module side's threads at the stop, in ms of real
// time (0 restores the 10 s).
void SetThreadEndWaitForTest(uint32_t ms);
