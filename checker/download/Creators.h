// The creators of a unit index, registered once: kCreators below. The
// production program binds them, empties what they built before a download
// and sets the side of their fronts from the list; the engine's Terminate
// destroys them from it.
//
// Adding a creator: its core and front classes (CooCreObjects.h), its header
// below and its row with the operation that empties what it built.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CCooCreMachineConfig.h"
#include "CCooCrePartData.h"
#include "CCooCreSeqData.h"

struct CreatorRow {
    const char* className;  // of the creator
    const char* frontName;  // of its front
    void (*bind)(int unitIndex);                  // made and Init
    void (*clear)(int unitIndex);                 // empties what it built
    void (*setSide)(int jobArea, int16_t side);   // of the job area's front
    void (*deleteAll)();                          // every creator and front
};

template <class Front, auto Clear>
constexpr CreatorRow Creator()
{
    using Core = typename Front::CoreType;
    return {Core::kClassName, Front::kClassName,
            [](int unitIndex) {
                if (Core* core = Core::GetInstance(unitIndex)) core->Init();
            },
            [](int unitIndex) {
                if (Core* core = Core::Existing(unitIndex)) (core->*Clear)();
            },
            [](int jobArea, int16_t side) {
                if (Front* front = Front::GetInstance(jobArea)) front->SetSide(side);
            },
            [] {
                Front::DeleteAll();
                Core::DeleteAll();
            }};
}

// Every creator, in the order of binding and of clearing.
inline constexpr CreatorRow kCreators[] = {
    Creator<CCooCreMachineConfig, &CCooCoreCreMachineConfig::ClearMachineConfig>(),
    Creator<CCooCrePartData, &CCooCoreCrePartData::ClearPartData>(),
    Creator<CCooCreSeqData, &CCooCoreCreSeqData::ClearSeqData>(),
};

// The first fault of a creator list ("" when it has none): a name missing or twice.
template <size_t N>
constexpr std::string_view CreatorListFault(const CreatorRow (&rows)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (!rows[i].className || !*rows[i].className || !rows[i].frontName || !*rows[i].frontName)
            return "a row without a class name";
        for (size_t j = 0; j < i; ++j)
            if (std::string_view(rows[j].className) == rows[i].className ||
                std::string_view(rows[j].frontName) == rows[i].frontName)
                return "a creator registered twice";
    }
    return "";
}
static_assert(CreatorListFault(kCreators).empty(), "kCreators is inconsistent");
