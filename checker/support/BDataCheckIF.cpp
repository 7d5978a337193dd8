// Host function table and wrappers.
#include "BDataCheckIF.h"

#include <cstring>

#include "StringTable.h"

// Only the key text's pointer is stored, not its characters. Every host function pointer starts
// null, so until ResolveHostFunctions runs each wrapper below answers its fallback value instead
// of calling the host.
BDataCheckIF::BDataCheckIF(const char* keyText) : m_keyText(keyText) {}

BDataCheckIF::~BDataCheckIF() = default;

// slots and kNames are paired by index. Every slot is filled, even after a miss, so one absent
// function does not leave the later ones unresolved. Without a resolver every slot becomes null
// and the answer is false. Example: if the resolver finds every name except UxKncIsCancel, the
// answer is still true and IsCancel answers 0.
bool BDataCheckIF::ResolveHostFunctions()
{
    // Table order is the order the resolver is asked in.
    void** const slots[] = {
        reinterpret_cast<void**>(&m_UxKncReadSimpleItem), reinterpret_cast<void**>(&m_UxKncMOpen),
        reinterpret_cast<void**>(&m_UxKncMClose),         reinterpret_cast<void**>(&m_UxKncMFirst),
        reinterpret_cast<void**>(&m_UxKncMLast),          reinterpret_cast<void**>(&m_UxKncMNext),
        reinterpret_cast<void**>(&m_UxKncMGetRecord),     reinterpret_cast<void**>(&m_UxKncMGetValue),
        reinterpret_cast<void**>(&m_UxKncMsgError),       reinterpret_cast<void**>(&m_UxKncMsgWarning),
        reinterpret_cast<void**>(&m_UxKncMsgInformation), reinterpret_cast<void**>(&m_UxKncMsgLogInformation),
        reinterpret_cast<void**>(&m_UxKncNotifyTermination), reinterpret_cast<void**>(&m_UxKncIsCancel),
    };
    static const char* const kNames[] = {
        "UxKncReadSimpleItem", "UxKncMOpen",          "UxKncMClose",           "UxKncMFirst",
        "UxKncMLast",          "UxKncMNext",          "UxKncMGetRecord",       "UxKncMGetValue",
        "UxKncMsgError",       "UxKncMsgWarning",     "UxKncMsgInformation",   "UxKncMsgLogInformation",
        "UxKncNotifyTermination", "UxKncIsCancel",
    };
    // Adding a name without a slot, or a slot without a name, fails the build here instead of
    // shifting the pairing.
    static_assert(sizeof kNames / sizeof kNames[0] == sizeof slots / sizeof slots[0]);
    bool complete = true;
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
        *slots[i] = m_resolver ? m_resolver(kNames[i]) : nullptr;
        // Only UxKncIsCancel may be missing; any other null slot makes the result false.
        bool optional = std::strcmp(kNames[i], "UxKncIsCancel") == 0;
        if (!*slots[i] && !optional) complete = false;
    }
    return complete;
}

// Only the six message, termination and cancel functions can be looked up by name. A record or
// read function's name, an unknown name or a null name all give null.
void* BDataCheckIF::HostFunction(const char* name) const
{
    struct Named {
        const char* name;
        void* fn;
    } const table[] = {
        {"UxKncMsgError", reinterpret_cast<void*>(m_UxKncMsgError)},
        {"UxKncMsgWarning", reinterpret_cast<void*>(m_UxKncMsgWarning)},
        {"UxKncMsgInformation", reinterpret_cast<void*>(m_UxKncMsgInformation)},
        {"UxKncMsgLogInformation", reinterpret_cast<void*>(m_UxKncMsgLogInformation)},
        {"UxKncNotifyTermination", reinterpret_cast<void*>(m_UxKncNotifyTermination)},
        {"UxKncIsCancel", reinterpret_cast<void*>(m_UxKncIsCancel)},
    };
    if (!name) return nullptr;
    for (const Named& n : table)
        if (std::strcmp(n.name, name) == 0) return n.fn;
    return nullptr;
}

const char* BDataCheckIF::ReadSimpleItem(int kind, const char* block, const char* path)
{
    // Without the host function the caller gets an empty string, not null, so callers can read the
    // result directly.
    return m_UxKncReadSimpleItem ? m_UxKncReadSimpleItem(kind, block, path) : "";
}

UxKncHandle BDataCheckIF::RecOpen(int kind, const char* block, const char* section, int side,
                                  const char* model)
{
    return m_UxKncMOpen ? m_UxKncMOpen(kind, block, section, side, model) : 0;
}

// The fallbacks differ: RecClose answers 1, while RecFirst, RecCount and RecNext answer 0.
int BDataCheckIF::RecClose(UxKncHandle h) { return m_UxKncMClose ? m_UxKncMClose(h) : 1; }
int BDataCheckIF::RecFirst(UxKncHandle h) { return m_UxKncMFirst ? m_UxKncMFirst(h) : 0; }
// The count comes from the host's UxKncMLast function.
int BDataCheckIF::RecCount(UxKncHandle h) { return m_UxKncMLast ? m_UxKncMLast(h) : 0; }
int BDataCheckIF::RecNext(UxKncHandle h) { return m_UxKncMNext ? m_UxKncMNext(h) : 0; }

const char* BDataCheckIF::RecGetValue(UxKncHandle h, const char* item)
{
    return m_UxKncMGetValue ? m_UxKncMGetValue(h, item) : "";
}

void BDataCheckIF::MsgError(const char* text)
{
    // The host's message functions receive null as their first argument and the text as their
    // second.
    if (m_UxKncMsgError) m_UxKncMsgError(nullptr, text);
}

void BDataCheckIF::MsgWarning(const char* text)
{
    if (m_UxKncMsgWarning) m_UxKncMsgWarning(nullptr, text);
}

void BDataCheckIF::MsgLogInformation(const char* text)
{
    if (m_UxKncMsgLogInformation) m_UxKncMsgLogInformation(nullptr, text);
}

int BDataCheckIF::IsCancel() { return m_UxKncIsCancel ? m_UxKncIsCancel() : 0; }

// A null buffer or a size of zero or less answers 0 and leaves the buffer untouched.
int BDataCheckIF::LoadText(unsigned id, char* buffer, int size)
{
    if (!buffer) return 0;
    if (size <= 0) return 0;
    // With own texts, or with no text module loaded, texts come from zep::TextCopy instead of the
    // module's string resources.
    if (m_ownTexts || !m_textModule) return zep::TextCopy(id, buffer, size);
    int n = win::LoadStringA(m_textModule, id, buffer, size);
    // A failed or empty load leaves an empty string, and a negative count is reported as 0.
    if (n <= 0) buffer[0] = '\0';
    return n < 0 ? 0 : n;
}

// The text module is released only when it is not the own-text source. The vision terminate
// function runs before the vision module is released. Each pointer is nulled, so a second call
// does nothing.
void BDataCheckIF::FreeSatellites()
{
    if (m_textModule && !m_ownTexts) win::FreeLibrary(m_textModule);
    m_textModule = nullptr;
    if (m_vaTerminate) {
        m_vaTerminate();
        m_vaTerminate = nullptr;
    }
    if (m_visionModule) {
        win::FreeLibrary(m_visionModule);
        m_visionModule = nullptr;
    }
}

const char* ReadHostSimpleItem(int kind, const char* block, const char* path)
{
    // This uses only an interface that already exists and never creates one, so it answers ""
    // before registration.
    BDataCheckIF* itf = CheckInterfaceExisting();
    return itf ? itf->ReadSimpleItem(kind, block, path) : "";
}

namespace {
// This is a nesting count, not a flag: vision reports stay quiet until every live
// QuietVisionReports has been destroyed.
int g_quietVisionReports = 0;
}

QuietVisionReports::QuietVisionReports() { ++g_quietVisionReports; }
QuietVisionReports::~QuietVisionReports() { --g_quietVisionReports; }
bool QuietVisionReports::Active() { return g_quietVisionReports > 0; }
