// A host for checker tests: records every message line and serves the
// checker's resolver. Records come from an optional record store.
#pragma once
#include <string>
#include <vector>

#include "ZEPChk0480.h"

namespace zep::host {
class JobStore;
}

namespace testhost {

struct Line {
    char kind;  // 'E' error, 'W' warning, 'I' information, 'L' log
    std::string text;
};

// Lines sent by the checker since the last Clear.
std::vector<Line>& Lines();
// Forgets the lines, the record opens and the record-call count.
void Clear();
// Texts of the lines, in order, as "E:text" etc.
std::vector<std::string> Texts();
// Resolver of a host with every function; `missing` names one to leave out.
KncResolverFn Resolver();
void SetMissing(const std::string& name);
void SetCancel(bool cancel);

// The store the record functions serve (not owned); null serves no records.
void SetStore(zep::host::JobStore* store);
// Arguments of each UxKncMOpen since the last Clear.
struct OpenCall {
    int kind;
    std::string block;
    std::string section;
    int side;
    std::string model;
};
std::vector<OpenCall>& Opens();
// Calls of the record functions (UxKncReadSimpleItem ... UxKncMGetValue) since the last Clear.
int RecordCalls();

}  // namespace testhost
