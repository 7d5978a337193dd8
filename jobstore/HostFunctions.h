// The host's function table: the 14 functions a checker resolves by name,
// serving a JobStore and passing report lines to a sink.
//
// The functions carry no context, so the state is process-wide: one store and
// one sink at a time. Everything runs on the caller's thread. Texts the record
// functions answer live as JobStore documents: item texts as long as the store,
// the record text until the next UxKncMGetRecord on the set or its close.
#pragma once
#include <cstdint>
#include <functional>

#include "JobStore.h"

namespace zep::host {

enum class MessageKind { Error, Warning, Information, Log };
// text is never null (a null line arrives as an empty one).
using MessageSink = std::function<void(MessageKind kind, const char* text)>;

// The store the record functions serve (not owned; null serves nothing).
void ServeStore(JobStore* store);
// Where report lines go; an empty sink restores the default, which prints
// each text as one line on standard output.
void SetMessageSink(MessageSink sink);

// Cancel poll: UxKncIsCancel answers 1 once RequestCancel was called.
// RequestCancel may be called from a signal handler.
void RequestCancel();
void ResetCancel();
bool CancelRequested();

// Calls of the eight record functions since the last ResetRecordCalls, each
// counted whether or not a store is served.
struct RecordCalls {
    uint64_t readSimpleItem = 0, open = 0, close = 0, first = 0, last = 0, next = 0, getRecord = 0, getValue = 0;
    uint64_t Total() const { return readSimpleItem + open + close + first + last + next + getRecord + getValue; }
};
RecordCalls RecordCallCounts();
void ResetRecordCalls();

// The resolver handed to KncRegisterToGetAPI: the address of a host function
// by its exact name, null for any other name.
void* ResolveHostFunction(const char* name);

}  // namespace zep::host
