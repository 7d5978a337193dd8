/*
 * Host functions handed to the checker library by name. Record reads are served from the store set
 * with ServeStore. Messages go to the sink set with SetMessageSink, or straight to stdout when
 * there is none. A flag answers the checker's cancel poll. The store pointer, sink and call
 * counters are plain globals set before a run and cleared after it; only the cancel flag is
 * atomic, since a signal handler sets it.
 */
#include "HostFunctions.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "ZEPChk0480.h"

namespace zep::host {
namespace {

JobStore* g_store = nullptr;
MessageSink g_sink;
std::atomic<bool> g_cancel{false};
RecordCalls g_calls;
// Requires a lock-free flag, as a store from a signal handler needs.
static_assert(std::atomic<bool>::is_always_lock_free);

void Print(MessageKind, const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Null text is sent as empty, and exceptions from the sink are swallowed; it always answers 1.
int Send(MessageKind kind, const char* text)
{
    if (!text) text = "";
    try {
        if (g_sink) g_sink(kind, text);
        else Print(kind, text);
    } catch (...) {
    }
    return 1;
}

// No exception leaves a host function.
template <typename R, typename F>
R Guard(R failed, F&& f)
{
    // With no store, each record function returns its failure value, such as null or 0; its
    // counter was already raised.
    if (!g_store) return failed;
    try {
        return f(*g_store);
    } catch (...) {
        return failed;
    }
}

const char* ReadSimpleItem(int kind, const char* block, const char* path)
{
    ++g_calls.readSimpleItem;
    return Guard<const char*>(nullptr, [&](JobStore& s) { return s.ReadSimpleItem(kind, block, path); });
}

// Side and model are ignored: the store keys records by kind, block and section only.
UxKncHandle MOpen(int kind, const char* block, const char* section, int /*side*/, const char* /*model*/)
{
    ++g_calls.open;
    return Guard<UxKncHandle>(0, [&](JobStore& s) { return s.Open(kind, block, section); });
}

int MClose(UxKncHandle h)
{
    ++g_calls.close;
    return Guard(0, [&](JobStore& s) { return s.Close(h) ? 1 : 0; });
}

int MFirst(UxKncHandle h)
{
    ++g_calls.first;
    return Guard(0, [&](JobStore& s) { return s.First(h) ? 1 : 0; });
}

// Answers the record count of the handle, not a success flag.
int MLast(UxKncHandle h)
{
    ++g_calls.last;
    return Guard(0, [&](JobStore& s) { return s.Count(h); });
}

int MNext(UxKncHandle h)
{
    ++g_calls.next;
    return Guard(0, [&](JobStore& s) { return s.Next(h) ? 1 : 0; });
}

const char* MGetRecord(UxKncHandle h)
{
    ++g_calls.getRecord;
    return Guard<const char*>(nullptr, [&](JobStore& s) { return s.Record(h); });
}

const char* MGetValue(UxKncHandle h, const char* item)
{
    ++g_calls.getValue;
    return Guard<const char*>(nullptr, [&](JobStore& s) { return s.Value(h, item); });
}

int MsgError(void*, const char* text) { return Send(MessageKind::Error, text); }
int MsgWarning(void*, const char* text) { return Send(MessageKind::Warning, text); }
int MsgInformation(void*, const char* text) { return Send(MessageKind::Information, text); }
int MsgLogInformation(void*, const char* text) { return Send(MessageKind::Log, text); }
int NotifyTermination(void*) { return 1; }
int IsCancel() { return g_cancel.load() ? 1 : 0; }

struct Entry {
    const char* name;
    void* fn;
};

// The explicit type checks each function against the interface's typedef.
template <typename Fn>
void* Address(Fn f)
{
    return reinterpret_cast<void*>(f);
}

// Names are matched exactly, case included.
const Entry kTable[] = {
    {"UxKncReadSimpleItem", Address<UxKncReadSimpleItemFn>(&ReadSimpleItem)},
    {"UxKncMOpen", Address<UxKncMOpenFn>(&MOpen)},
    {"UxKncMClose", Address<UxKncMCloseFn>(&MClose)},
    {"UxKncMFirst", Address<UxKncMFirstFn>(&MFirst)},
    {"UxKncMLast", Address<UxKncMLastFn>(&MLast)},
    {"UxKncMNext", Address<UxKncMNextFn>(&MNext)},
    {"UxKncMGetRecord", Address<UxKncMGetRecordFn>(&MGetRecord)},
    {"UxKncMGetValue", Address<UxKncMGetValueFn>(&MGetValue)},
    {"UxKncMsgError", Address<UxKncMsgFn>(&MsgError)},
    {"UxKncMsgWarning", Address<UxKncMsgFn>(&MsgWarning)},
    {"UxKncMsgInformation", Address<UxKncMsgFn>(&MsgInformation)},
    {"UxKncMsgLogInformation", Address<UxKncMsgFn>(&MsgLogInformation)},
    {"UxKncNotifyTermination", Address<UxKncNotifyTerminationFn>(&NotifyTermination)},
    {"UxKncIsCancel", Address<UxKncIsCancelFn>(&IsCancel)},
};

}  // namespace

void ServeStore(JobStore* store) { g_store = store; }

void SetMessageSink(MessageSink sink) { g_sink = std::move(sink); }

void RequestCancel() { g_cancel.store(true); }
void ResetCancel() { g_cancel.store(false); }
bool CancelRequested() { return g_cancel.load(); }

RecordCalls RecordCallCounts() { return g_calls; }
void ResetRecordCalls() { g_calls = RecordCalls{}; }

// A null or unknown name gives nullptr.
void* ResolveHostFunction(const char* name)
{
    if (!name) return nullptr;
    for (const Entry& e : kTable)
        if (std::strcmp(e.name, name) == 0) return e.fn;
    return nullptr;
}

}  // namespace zep::host
