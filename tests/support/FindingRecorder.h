// The findings the engine composes, as a test sees them: from RecordFindings
// on, every report goes into the given list (code, sub code, parameters) until
// StopRecordingFindings. It holds the engine's one report observer.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "CDataCheckEngine.h"
#include "ReportFamily.h"

namespace testhost {

struct Reported {
    uint32_t code = 0;  // the code its family reads: ErrCode's low 16 bits, a lane comparison's high 16
    uint32_t sub = 0;
    std::vector<std::string> params;  // a null parameter as the recorder's null text
    bool nullFirst = false;           // the first parameter was null
    uint32_t errCode = 0;             // ErrCode as raised

    bool operator==(const Reported& o) const { return code == o.code && sub == o.sub && params == o.params; }
};

inline std::ostream& operator<<(std::ostream& os, const Reported& f)
{
    os << std::hex << "0x" << f.code << std::dec << "/" << f.sub << "(";
    for (const std::string& p : f.params) os << '"' << p << "\" ";
    return os << ")";
}

inline void RecordFindings(std::vector<Reported>& found, const char* nullText = "")
{
    CDataCheckEngine::SetReportObserver([&found, nullText](const ErrRec& r, const ReportParams& params) {
        const ReportFamily* family = FindReportFamily(r.ErrCode);
        Reported f{family ? FamilyCode(*family, r.ErrCode) : r.ErrCode & 0xFFFF, r.SubErrCode, {},
                   params.count > 0 && params.p[0] == nullptr, r.ErrCode};
        for (int i = 0; i < params.count; ++i) f.params.push_back(params.p[i] ? params.p[i] : nullText);
        found.push_back(std::move(f));
    });
}

inline void StopRecordingFindings() { CDataCheckEngine::SetReportObserver({}); }

inline std::vector<uint32_t> CodesOf(const std::vector<Reported>& found)
{
    std::vector<uint32_t> codes;
    for (const Reported& f : found) codes.push_back(f.code);
    return codes;
}

}  // namespace testhost
