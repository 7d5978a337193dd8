// The routing decision of communication control: where a message goes, from
// its source, its command header and COMC's tables. Pure: it reads the tables
// through a view and rewrites only the header it is given; the command task
// applies the outcome to the message.
//
//   ComapiHeader h;  DecodeComapiHeader(msg->Data(), msg->us_size, &h);
//   ComcDecision d = ComcRoute(ComcSource::Module, h, view);
//   if (d.action != ComcAction::Error) EncodeComapiHeader(h, msg->Data());
#pragma once
#include <cstdint>
#include <span>

#include "link/Comapi.h"

enum class ComcSource : uint8_t { Comp, Module, App };

enum class ComcAction : uint8_t {
    Module,      // forward to module d.module over route kind 3
    CompPlain,   // hand to the connection manager
    CompMarked,  // hand to the connection manager, a non-zero result marked
    Comapi,      // COMAPIB_Dispatch; failure: error response 0x61C4
    Control,     // the control task's queue
    Moi,         // the MOI distribution task's queue
    Error,       // error response d.code toward the source
};

struct ComcDecision {
    ComcAction action;
    uint32_t module = 0;
    uint32_t code = 0;
};

// Codes of the routing.
constexpr uint32_t COMC_E_MASK = 0x61C1;
constexpr uint32_t COMC_E_HOST = 0x61C2;
constexpr uint32_t COMC_E_RELATIVE = 0x61C3;
constexpr uint32_t COMC_E_HANDOVER = 0x61C4;

// What the decision reads of COMC's state. Null functions answer "none".
struct ComcRouteView {
    uint32_t ownAddress = 0;
    bool (*findBase)(uint32_t host, uint32_t* word1, uint32_t* word2) = nullptr;
    bool (*hasPcHost)(uint32_t host) = nullptr;
    bool (*findPc)(uint32_t connection, uint32_t* host, uint32_t* port) = nullptr;
    // Line neighbours of module s: module n on host (0 this base).
    bool (*next)(uint32_t s, uint32_t* n, uint32_t* host) = nullptr;
    bool (*back)(uint32_t s, uint32_t* n, uint32_t* host) = nullptr;
};

ComcDecision ComcRoute(ComcSource source, ComapiHeader& h, const ComcRouteView& view);
// The forward to another host alone (error responses toward the network use it);
// action Error with 0x61C2 when the host is neither a base nor a PC.
ComcDecision ComcForwardToHost(ComapiHeader& h, const ComcRouteView& view);

// Module 1 to 8 of an address's mask word (reserved bytes 3 to 6 and the
// mask); 0 when the word is not one of 1, 2, 4 ... 128.
uint32_t ComcModuleOf(const ComapiAddress& a);
uint32_t ComcMaskWord(const ComapiAddress& a);

// The lower halves of CommandCode that a PC addresses to the control task.
bool ComcIsControlCode(uint32_t commandCode);

// ---- Texts of COMC and its control task -------------------------------------------
enum class ComcText : uint8_t {
    CmdRequestType,
    CmdDestinationUnknown,
    CmdDestinationAlarm,
    CmdLength,
    CtlRequestType,
    CntRequestType,
    CntDestinationAlarm,
    ModuleNumber,
    Count
};
struct ComcTextRow {
    ComcText id;
    int16_t module;  // syslog module: 6 COMC_CMD, 7 COMC_CTL
    const char* text;
};
std::span<const ComcTextRow> ComcTexts();
const ComcTextRow& ComcTextOf(ComcText id);
