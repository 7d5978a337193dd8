// libFuzzer target: the stand-in job server's request decoder and job-data
// handler, the log-on item decoder and the header rules, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "JobData.h"
#include "KdmTail.h"
#include "LogonItems.h"
#include "PcMsgHeader.h"

namespace {

const zep::standin::JobCatalogue& Jobs()
{
    static zep::standin::JobCatalogue jobs = [] {
        zep::standin::JobCatalogue c;
        zep::host::JobFile f;
        std::string error;
        zep::host::ParseJobText(
            R"({"job": {"name": "J", "revision": "1", "model": "M"},
                "blocks": [{"kind": 8, "name": "B", "sections": {
                  "A.B": [{"ID": "1", "RefList": "1\t2", "K": "x"}, {"ID": "2", "K": "y"}],
                  "A.C.D": [{"ID": "2", "V": "10"}]}}]})",
            "fuzz.json", f, error);
        c.Add(std::move(f), error);
        return c;
    }();
    return jobs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zep::standin::KdmRequest req;
    zep::standin::DecodeKdmRequest(data, size, req);

    // A session with job "J" open as data id 1, then the input as a request.
    zep::standin::JobDataSession session(Jobs());
    const uint8_t open[] = {17, 0, 0, 0, 0, 18, 0, 0, 0, 0x81, 1, 0, 0, 0, 3,
                            0x91, 1, 0, 0, 0, 'J', 0x96, 1, 0, 0, 0, '1'};
    session.Handle(open, sizeof open);
    session.Handle(data, size);
    session.Handle(data, size);  // again, with what the first call left (filters)

    std::vector<zep::standin::LogonItem> items;
    zep::standin::DecodeLogonItems(data, size, items);
    if (size >= zep::standin::kPcHeaderSize) {
        const zep::standin::PcHeader h = zep::standin::DecodePcHeader(data);
        for (uint8_t type : {0x00, 0x80, 0x82})
            for (bool loggedOn : {false, true}) zep::standin::JudgeHeader(h, type, loggedOn, 1);
    }
    return 0;
}
