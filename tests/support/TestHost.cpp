/*
 * Fakes the host side of the checker's function lookup. Resolve maps a looked-up name to a local
 * function. The message functions append a kind-tagged line to g_lines, and the record functions
 * forward to the store given to SetStore, counting every call. All state lives in file-scope
 * globals. Clear resets only the lines, the opens and the call count; the missing name, the cancel
 * flag and the store stay until they are set again. A test sets the store and the missing name,
 * hands Resolver() to the checker, then reads Lines, Texts, Opens and RecordCalls.
 */
#include "TestHost.h"

#include <cstring>

#include "JobStore.h"

namespace testhost {
namespace {

// Lines() returns this vector by reference, so a test can edit or inspect it in place.
std::vector<Line> g_lines;
// Resolve answers null for this name even though the table has it. Clear does not reset it.
std::string g_missing;
bool g_cancel = false;
zep::host::JobStore* g_store = nullptr;
std::vector<OpenCall> g_opens;
// Raised on every pass through Store(), so calls made while no store is set still count.
int g_recordCalls = 0;

// Each message function returns 1 and stores a null text as an empty string.
int Msg(char kind, const char* text)
{
    g_lines.push_back({kind, text ? text : ""});
    return 1;
}
int MsgError(void*, const char* t) { return Msg('E', t); }
int MsgWarning(void*, const char* t) { return Msg('W', t); }
int MsgInformation(void*, const char* t) { return Msg('I', t); }
int MsgLog(void*, const char* t) { return Msg('L', t); }
int NotifyTermination(void*) { return 1; }
int IsCancel() { return g_cancel ? 1 : 0; }

// Record functions: the store's cursors, or no records without a store.
zep::host::JobStore* Store()
{
    // Counted before any null check, so RecordCalls also includes calls that served no records.
    ++g_recordCalls;
    return g_store;
}
const char* ReadSimpleItem(int kind, const char* block, const char* path)
{
    auto* s = Store();
    return s ? s->ReadSimpleItem(kind, block, path) : nullptr;
}
UxKncHandle MOpen(int kind, const char* block, const char* section, int side, const char* model)
{
    // Logged before the store is consulted, so Opens lists every attempt even without a store;
    // null strings are stored as empty ones.
    g_opens.push_back({kind, block ? block : "", section ? section : "", side, model ? model : ""});
    auto* s = Store();
    return s ? s->Open(kind, block, section) : 0;
}
int MClose(UxKncHandle h)
{
    auto* s = Store();
    // With no store, closing reports success (1), while the other record functions report 0 or
    // null.
    return s ? (s->Close(h) ? 1 : 0) : 1;
}
int MFirst(UxKncHandle h)
{
    auto* s = Store();
    return s && s->First(h) ? 1 : 0;
}
int MLast(UxKncHandle h)
{
    auto* s = Store();
    // Answers the store's record count, not a position.
    return s ? s->Count(h) : 0;
}
int MNext(UxKncHandle h)
{
    auto* s = Store();
    return s && s->Next(h) ? 1 : 0;
}
const char* MGetRecord(UxKncHandle h)
{
    auto* s = Store();
    return s ? s->Record(h) : nullptr;
}
const char* MGetValue(UxKncHandle h, const char* item)
{
    auto* s = Store();
    return s ? s->Value(h, item) : nullptr;
}

void* Resolve(const char* name)
{
    struct Entry {
        const char* name;
        void* fn;
    } static const table[] = {
        {"UxKncReadSimpleItem", reinterpret_cast<void*>(&ReadSimpleItem)},
        {"UxKncMOpen", reinterpret_cast<void*>(&MOpen)},
        {"UxKncMClose", reinterpret_cast<void*>(&MClose)},
        {"UxKncMFirst", reinterpret_cast<void*>(&MFirst)},
        {"UxKncMLast", reinterpret_cast<void*>(&MLast)},
        {"UxKncMNext", reinterpret_cast<void*>(&MNext)},
        {"UxKncMGetRecord", reinterpret_cast<void*>(&MGetRecord)},
        {"UxKncMGetValue", reinterpret_cast<void*>(&MGetValue)},
        {"UxKncMsgError", reinterpret_cast<void*>(&MsgError)},
        {"UxKncMsgWarning", reinterpret_cast<void*>(&MsgWarning)},
        {"UxKncMsgInformation", reinterpret_cast<void*>(&MsgInformation)},
        {"UxKncMsgLogInformation", reinterpret_cast<void*>(&MsgLog)},
        {"UxKncNotifyTermination", reinterpret_cast<void*>(&NotifyTermination)},
        {"UxKncIsCancel", reinterpret_cast<void*>(&IsCancel)},
    };
    // A null name, or the one set by SetMissing, resolves to null before the table is searched, so
    // a test can run against a host lacking one function.
    if (!name || g_missing == name) return nullptr;
    // Linear, case-sensitive search by strcmp; a name not in the table gives null.
    for (const Entry& e : table)
        if (std::strcmp(e.name, name) == 0) return e.fn;
    return nullptr;
}

}  // namespace

std::vector<Line>& Lines() { return g_lines; }
// Leaves the store, the missing name and the cancel flag as they are.
void Clear()
{
    g_lines.clear();
    g_opens.clear();
    g_recordCalls = 0;
}
std::vector<std::string> Texts()
{
    std::vector<std::string> out;
    // Example: kind 'W' with text "low" gives "W:low".
    for (const Line& l : g_lines) out.push_back(std::string(1, l.kind) + ":" + l.text);
    return out;
}
KncResolverFn Resolver() { return &Resolve; }
void SetMissing(const std::string& name) { g_missing = name; }
void SetCancel(bool cancel) { g_cancel = cancel; }
void SetStore(zep::host::JobStore* store) { g_store = store; }
std::vector<OpenCall>& Opens() { return g_opens; }
int RecordCalls() { return g_recordCalls; }

}  // namespace testhost
