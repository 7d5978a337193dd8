// libFuzzer target: every registered report row, and the holder writer, with
// fuzzed parameters, parameter count and sub code (report parameters carry job
// data). Texts come from the checker's own table; the host outputs are absent,
// so each line is built and dropped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BDataCheckIF.h"
#include "ReportFamily.h"

namespace {

class FuzzInterface final : public BDataCheckIF {
public:
    FuzzInterface() : BDataCheckIF("fuzz") {}
    int InitializeDll() override { return 1; }
    int TerminateDll() override { return 1; }
    void GetVersion(char* buffer) override { buffer[0] = '\0'; }
    void DisplayWarning2(uint32_t, uint32_t) override {}
    void DisplayWarning(uint32_t) override {}
};

class Sink final : public ReportSink {
public:
    BDataCheckIF* Interface() const override { return &m_itf; }
    const JobContext& Context() const override { return m_context; }
    char* LineBuffer() override { return m_line; }
    char* FormatBuffer() override { return m_format; }
    void TakeBackError() override {}
    JobContext m_context;

private:
    mutable FuzzInterface m_itf;
    char m_line[kLineSize] = {};
    char m_format[kLineSize] = {};
};

struct Entry {
    const ReportFamily* family;
    const ReportRow* row;  // null: the family's writer of `code`
    uint16_t code;
};

const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        for (const ReportFamily* f : ReportFamilies()) {
            for (const ReportTable& t : f->tables)
                for (const ReportRow& r : t.rows) out.push_back({f, &r, r.code});
            for (const ReportAlias& a : f->aliases) out.push_back({f, nullptr, a.code});
            for (const ReportWriter& w : f->writers)  // the holder writer; the other one reaches the job areas
                if (w.code == 0x560A) out.push_back({f, nullptr, w.code});
        }
        return out;
    }();
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7) return 0;
    static Sink sink;
    const std::vector<Entry>& entries = Entries();
    const Entry& e = entries[(data[0] | (data[1] << 8)) % entries.size()];
    const uint32_t sub = data[2] | (data[3] << 8) | (uint32_t{data[4]} << 16) | (uint32_t{data[5]} << 24);
    const int16_t count = static_cast<int16_t>(data[6] % 20);
    sink.m_context.Side = static_cast<int16_t>(data[6] >> 5);
    // Zero bytes split the rest into up to 16 parameters; the ones not given stay null.
    std::vector<std::string> parts(1);
    for (size_t i = 7; i < size; ++i) {
        if (data[i] == 0) parts.emplace_back();
        else parts.back() += static_cast<char>(data[i]);
    }
    ReportParams params;
    params.count = count;
    for (size_t i = 0; i < parts.size() && i < ReportParams::kMax; ++i) params.p[i] = parts[i].c_str();
    const uint32_t code = e.family->prefixes.empty() ? e.code : uint32_t{e.code} << 16;
    ErrRec rec{code, sub};
    if (e.row) WriteReportRow(sink, &rec, params, *e.row);
    else WriteFamilyReport(sink, &rec, params);
    return 0;
}
