#include "DRamInstance.h"

#include <vector>

namespace {

struct Release {
    void (*release)();
    DRamPhase phase;
};

std::vector<Release>& Registered()
{
    static auto* list = new std::vector<Release>;  // kept to the end: unloading releases through it
    return *list;
}

}  // namespace

void RegisterDRamRelease(void (*release)(), DRamPhase phase) { Registered().push_back({release, phase}); }

void ReleaseDRamObjects()
{
    // A destructor that makes another singleton registers it anew: go again.
    while (!Registered().empty()) {
        std::vector<Release> list;
        list.swap(Registered());
        for (DRamPhase phase : {DRamPhase::Objects, DRamPhase::Frame})
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (it->phase == phase) it->release();
    }
}
