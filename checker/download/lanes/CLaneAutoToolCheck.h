// The AutoTool comparison of the lane comparisons: the tool station and
// the tools of its sockets, for modules whose heads both carry AutoTools.
#pragma once
#include <cstdint>

#include "DRamInstance.h"
#include "zep/ErrRec.h"

class CMachineConfigChecker;

// The AutoTool comparison of the job area under check.
class CLaneAutoToolCheck {
public:
    static CLaneAutoToolCheck* GetInstance();
    void SetJobArea(int32_t area) { m_jobArea = area; }
    int32_t JobArea() const { return m_jobArea; }
    int CheckAutoToolDiff(CMachineConfigChecker& checker, int* ok, ErrRec* err);

private:
    template <class, int> friend class DRamInstanceTable;
    CLaneAutoToolCheck() = default;
    int32_t m_jobArea = 0;
};
