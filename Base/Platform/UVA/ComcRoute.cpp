/*
 * Decides where one COMAPI header goes, from its source and the destination's kind and host. It
 * can send the message to a module by mask, to the control or COMAPI handlers, or to a base or PC
 * connection. Lookups of bases, PCs and ring neighbours go through ComcRouteView callbacks, and a
 * missing callback counts as a failed lookup. ComcRoute works on a copy of the header and writes
 * it back only when no error was chosen. Also holds the mask helpers and the log text table.
 */
#include "ComcRoute.h"

namespace {

ComcDecision Go(ComcAction a, uint32_t module = 0) { return {a, module, 0}; }
ComcDecision Error(uint32_t code) { return {ComcAction::Error, 0, code}; }

void SetMask(ComapiAddress& a, uint32_t module)
{
    // Clearing the three reserved bytes makes ComcMaskWord equal to the single bit, so
    // ComcModuleOf returns module again.
    a.reserved[3] = a.reserved[4] = a.reserved[5] = 0;
    a.moduleMask = static_cast<uint8_t>(1u << (module - 1));
}

ComcDecision ToMask(const ComapiHeader& h)
{
    const uint32_t m = ComcModuleOf(h.destination);
    return m ? Go(ComcAction::Module, m) : Error(COMC_E_MASK);
}

bool ResolvePc(ComapiHeader& h, const ComcRouteView& v)
{
    uint32_t host = 0, port = 0;
    // The PC is found by the source connection; without a callback or a match the caller answers
    // COMC_E_HOST.
    if (!v.findPc || !v.findPc(h.source.connection, &host, &port)) return false;
    h.destination.host = host;
    h.destination.connection = port;
    h.source.host = v.ownAddress;
    h.destination.kind = 0;
    return true;
}

// Relative destinations: by the kind's bits 0x78.
ComcDecision ResolveRelative(ComapiHeader& h, const ComcRouteView& v)
{
    const uint32_t s = ComcModuleOf(h.source);
    switch (h.destination.kind & 0x78) {
    case 0x10: {
        if (!s) return Error(COMC_E_RELATIVE);
        // Odd modules pair with the next even one: 1 with 2, 3 with 4.
        const uint32_t partner = s % 2 ? s + 1 : s - 1;
        ComapiHeader out = h;
        SetMask(out.destination, partner);
        out.destination.kind = 0;
        h = out;
        return Go(ComcAction::Module, partner);
    }
    case 0x20:
    case 0x40: {
        // 0x20 asks for the next module and 0x40 for the previous one, which must be from 1 to 8.
        // Host 0 means that module is on this base; otherwise the message goes to that base's
        // connection with the module's mask set.
        auto neighbour = (h.destination.kind & 0x78) == 0x20 ? v.next : v.back;
        uint32_t n = 0, host = 0;
        if (!s || !neighbour || !neighbour(s, &n, &host) || n < 1 || n > 8) return Error(COMC_E_RELATIVE);
        if (host == 0) {
            SetMask(h.destination, n);
            h.destination.kind = 0;
            return Go(ComcAction::Module, n);
        }
        uint32_t w1 = 0, w2 = 0;
        if (!v.findBase || !v.findBase(host, &w1, &w2)) return Error(COMC_E_HOST);
        h.destination.host = host;
        h.destination.connection = w1;
        h.source.host = v.ownAddress;
        h.source.connection = w2;
        SetMask(h.destination, n);
        h.destination.kind = 0;
        return Go(ComcAction::CompPlain);
    }
    default:  // 0x08 and mixed kinds
        return Error(COMC_E_RELATIVE);
    }
}

}  // namespace

uint32_t ComcMaskWord(const ComapiAddress& a)
{
    return (static_cast<uint32_t>(a.reserved[3]) << 24) | (static_cast<uint32_t>(a.reserved[4]) << 16) |
           (static_cast<uint32_t>(a.reserved[5]) << 8) | a.moduleMask;
}

uint32_t ComcModuleOf(const ComapiAddress& a)
{
    // The mask word must be exactly one of the low eight bits: mask 0x04 with zero reserved bytes
    // gives 3, while mask 0x06 or any non-zero reserved byte gives 0.
    const uint32_t w = ComcMaskWord(a);
    for (uint32_t m = 1; m <= 8; ++m)
        if (w == (1u << (m - 1))) return m;
    return 0;
}

bool ComcIsControlCode(uint32_t commandCode)
{
    // Only the low 16 bits of the code are compared.
    const uint32_t low = commandCode & 0xFFFF;
    return low == 0x61 || low == 0x62 || low == 0x63 || low == 0x65;
}

ComcDecision ComcForwardToHost(ComapiHeader& h, const ComcRouteView& v)
{
    uint32_t w1 = 0, w2 = 0;
    // A known base connection wins over a PC with the same host; a PC host is sent marked with the
    // header unchanged.
    if (v.findBase && v.findBase(h.destination.host, &w1, &w2)) {
        h.destination.connection = w1;
        h.source.host = v.ownAddress;
        h.source.connection = w2;
        return Go(ComcAction::CompPlain);
    }
    if (v.hasPcHost && v.hasPcHost(h.destination.host)) return Go(ComcAction::CompMarked);
    return Error(COMC_E_HOST);
}

ComcDecision ComcRoute(ComcSource source, ComapiHeader& h, const ComcRouteView& v)
{
    ComapiHeader w = h;  // rewritten only on success
    ComcDecision d;
    const uint8_t kind = w.destination.kind;
    const uint32_t low = w.commandCode & 0xFFFF;
    // The order decides. Messages from the connection layer go by mask or control code. Otherwise
    // a non-zero destination host is forwarded first, then module requests with kind 0x80 or
    // above. After those come relative kinds from modules, then PC kinds (bit 0x04), and last the
    // mask. Module requests treat only low code 0x63 as control.
    if (source == ComcSource::Comp) {
        if (kind < 0x80) d = ToMask(w);
        else d = Go(ComcIsControlCode(w.commandCode) ? ComcAction::Control : ComcAction::Comapi);
    } else if (w.destination.host != 0) {
        d = ComcForwardToHost(w, v);
    } else if (source == ComcSource::Module && kind >= 0x80) {
        d = Go(low == 0x63 ? ComcAction::Control : low == 0x64 ? ComcAction::Moi : ComcAction::Comapi);
    } else if (source == ComcSource::Module && (kind & 0x78)) {
        d = ResolveRelative(w, v);
    } else if (kind & 0x04) {
        d = ResolvePc(w, v) ? Go(ComcAction::CompMarked) : Error(COMC_E_HOST);
    } else {
        d = ToMask(w);
    }
    if (d.action != ComcAction::Error) h = w;
    return d;
}

namespace {

constexpr ComcTextRow kTexts[] = {
    {ComcText::CmdRequestType, 6, "COMC_Cmd MemoryRelease ReqestType Error\n"},
    {ComcText::CmdDestinationUnknown, 6, "COMC_Cmd MemoryRelease Destination Unknown\n"},
    {ComcText::CmdDestinationAlarm, 6, "COMC_Cmd MemoryRelease Destination Alarm\n"},
    {ComcText::CmdLength, 6, "COMC_Cmd MemoryRelease Length Error\n"},
    {ComcText::CtlRequestType, 7, "COMC MemoryRelease ReqestType Error\n"},
    {ComcText::CntRequestType, 7, "COMC_Cnt MemoryRelease ReqestType Error\n"},
    {ComcText::CntDestinationAlarm, 7, "COMC_Cnt MemoryRelease Destination Alarm\n"},
    {ComcText::ModuleNumber, 7, "COMC ModuleNumber Error\n"},
};
// ComcTextOf indexes by the enum value, so rows must stay in enum order; this assert ties their
// number to ComcText::Count.
static_assert(sizeof kTexts / sizeof kTexts[0] == static_cast<size_t>(ComcText::Count));

}  // namespace

std::span<const ComcTextRow> ComcTexts() { return kTexts; }

const ComcTextRow& ComcTextOf(ComcText id) { return kTexts[static_cast<size_t>(id)]; }
