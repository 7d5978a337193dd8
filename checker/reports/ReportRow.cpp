// Report row interpreter.
#include "ReportRow.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "BDataCheckIF.h"
#include "CDataCheckEngine.h"
#include "TextFormat.h"

namespace {

constexpr unsigned kTextNull = 12;
constexpr unsigned kTextTop = 13;
constexpr unsigned kTextBottom = 14;
constexpr unsigned kTextRoot = 32;

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, const std::string& sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(Trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        start = at + sep.size();
    }
    return out;
}

bool ParseParam(const std::string& s, uint8_t& n)
{
    if (s.size() < 2 || s[0] != 'p') return false;
    int v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (v < 1 || v > ReportParams::kMax) return false;
    n = static_cast<uint8_t>(v);
    return true;
}

bool ParseValue(const std::string& s, ReportValue& v)
{
    if (s == "side") v.kind = ReportValue::Side;
    else if (s == "line") v.kind = ReportValue::Line;
    else if (s == "model") v.kind = ReportValue::Model;
    else if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') {
        v.kind = ReportValue::Literal;
        v.literal = s.substr(1, s.size() - 2);
    } else if (s.rfind("short(", 0) == 0 && s.back() == ')') {
        v.kind = ReportValue::Short;
        return ParseParam(s.substr(6, s.size() - 7), v.param);
    } else {
        std::string p = s;
        v.kind = ReportValue::Param;
        for (auto [mark, kind] : {std::pair{" (Null)", ReportValue::ParamNull}, {" (Root)", ReportValue::ParamRoot}}) {
            if (p.size() > std::strlen(mark) && p.compare(p.size() - std::strlen(mark), std::string::npos, mark) == 0) {
                p = p.substr(0, p.size() - std::strlen(mark));
                v.kind = kind;
            }
        }
        return ParseParam(p, v.param);
    }
    return true;
}

bool ParseNumber(const std::string& s, uint16_t& n)
{
    if (s.empty() || s.size() > 5) return false;
    unsigned v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v == 0 || v > 0xFFFF) return false;
    n = static_cast<uint16_t>(v);
    return true;
}

const std::vector<ReportLine>& Parsed(const ReportRow& row)
{
    static std::mutex mu;
    static std::map<const char*, std::vector<ReportLine>> cache;
    std::lock_guard<std::mutex> lk(mu);
    auto it = cache.find(row.lines);
    if (it == cache.end()) {
        std::vector<ReportLine> lines;
        ParseReportLines(row.lines, lines);
        it = cache.emplace(row.lines, std::move(lines)).first;
    }
    return it->second;
}

void Send(BDataCheckIF* itf, ReportOutput out, const char* text)
{
    if (!itf) return;
    switch (out) {
    case ReportOutput::Log: itf->MsgLogInformation(text); break;
    case ReportOutput::Error: itf->MsgError(text); break;
    case ReportOutput::Warning: itf->MsgWarning(text); break;
    }
}

}  // namespace

bool ParseReportLines(const char* spec, std::vector<ReportLine>& out, std::string* error)
{
    out.clear();
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        out.clear();
        return false;
    };
    if (!spec) return fail("no spec");
    for (const std::string& item : Split(spec, " / ")) {
        if (item.empty()) continue;
        if (item == "sub" || item == "sub2") {
            ReportLine l;
            l.kind = item == "sub" ? ReportLine::SubError : ReportLine::SubError2;
            out.push_back(l);
            continue;
        }
        if (item.rfind("ctx ", 0) == 0) {
            uint16_t n;
            if (!ParseNumber(item.substr(4), n)) return fail("bad ctx: " + item);
            const ReportValue::Kind kinds[] = {ReportValue::Side, ReportValue::Line, ReportValue::Model};
            for (int i = 0; i < 3; ++i) {
                ReportLine l;
                l.text = static_cast<uint16_t>(n + i);
                l.format = true;
                l.values.push_back(ReportValue{kinds[i], 0, {}});
                out.push_back(l);
            }
            continue;
        }
        ReportLine l;
        std::string head = item, values;
        size_t arrow = item.find("<-");
        if (arrow != std::string::npos) {
            head = Trim(item.substr(0, arrow));
            values = Trim(item.substr(arrow + 2));
            l.format = true;
        }
        for (auto [mark, output] : {std::pair{"[E]", ReportOutput::Error}, {"[W]", ReportOutput::Warning}}) {
            size_t at = head.find(mark);
            if (at != std::string::npos) {
                l.output = output;
                head = Trim(head.erase(at, 3));
            }
        }
        if (!ParseNumber(head, l.text)) return fail("bad text number: " + item);
        if (l.format && !values.empty()) {
            for (const std::string& v : Split(values, ",")) {
                ReportValue rv{ReportValue::Param, 0, {}};
                if (!ParseValue(v, rv)) return fail("bad value: " + v + " in " + item);
                l.values.push_back(rv);
            }
        }
        out.push_back(l);
    }
    return true;
}

const ReportRow* FindReportRow(const ReportRow* rows, size_t count, uint16_t code)
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].code == code) return &rows[i];
    return nullptr;
}

void WriteErrorHeader(CDataCheckEngine& engine, uint32_t code)
{
    char* line = engine.LineBuffer();
    std::snprintf(line, CDataCheckEngine::kLineSize, "Error : 8%07X", code & 0xFFFFu);
    if (BDataCheckIF* itf = engine.Interface()) itf->MsgError(line);
}

void WriteWarningHeader(CDataCheckEngine& engine, uint32_t code)
{
    char* line = engine.LineBuffer();
    std::snprintf(line, CDataCheckEngine::kLineSize, "Warning : 8%07X", code & 0xFFFFu);
    if (BDataCheckIF* itf = engine.Interface()) itf->MsgWarning(line);
}

void ShortenSlotText(const char* slot, char* out, size_t size)
{
    if (!out || size == 0) return;
    std::memset(out, 0, size);
    if (!slot || std::strlen(slot) < 5 || size < 5) return;
    size_t n = 0;
    if (slot[3] != '0') out[n++] = slot[3];
    out[n++] = slot[4];
    if (slot[3] != '0' && slot[5] == '-' && slot[6]) {
        out[n++] = '-';
        out[n++] = slot[6];
    }
}

void WriteReportLines(CDataCheckEngine& engine, const ErrRec* rec, const ReportParams& params,
                      const std::vector<ReportLine>& lines)
{
    BDataCheckIF* itf = engine.Interface();
    char* line = engine.LineBuffer();
    char* format = engine.FormatBuffer();
    const JobContext& ctx = engine.Context();
    const uint32_t sub = rec ? rec->SubErrCode : 0;
    for (const ReportLine& l : lines) {
        if (l.kind != ReportLine::Text) {
            std::snprintf(line, CDataCheckEngine::kLineSize,
                          l.kind == ReportLine::SubError ? "    SubError : %08X" : "SubErr: %08X", sub);
            Send(itf, ReportOutput::Log, line);
            continue;
        }
        if (!l.format) {
            if (itf) itf->LoadText(l.text, line, CDataCheckEngine::kLineSize);
            else line[0] = '\0';
            Send(itf, l.output, line);
            continue;
        }
        if (itf) itf->LoadText(l.text, format, CDataCheckEngine::kLineSize);
        else format[0] = '\0';
        // Values, with their own buffers for the substituted texts.
        const char* values[8] = {};
        char nullText[128], rootText[128], sideText[128];
        char shorts[8][8];
        int n = 0;
        for (const ReportValue& v : l.values) {
            if (n == 8) break;
            const char* text = "";
            switch (v.kind) {
            case ReportValue::Param: text = params.At(v.param); break;
            case ReportValue::ParamNull:
            case ReportValue::ParamRoot:
                text = params.At(v.param);
                if (!*text) {
                    bool isNull = v.kind == ReportValue::ParamNull;
                    char* buf = isNull ? nullText : rootText;
                    if (itf) itf->LoadText(isNull ? kTextNull : kTextRoot, buf, sizeof nullText);
                    else buf[0] = '\0';
                    text = buf;
                }
                break;
            case ReportValue::Side:
                if (itf) itf->LoadText(ctx.Side == 0 ? kTextTop : kTextBottom, sideText, sizeof sideText);
                else sideText[0] = '\0';
                text = sideText;
                break;
            case ReportValue::Line: text = ctx.LineName; break;
            case ReportValue::Model: text = ctx.ModelName; break;
            case ReportValue::Short:
                ShortenSlotText(params.At(v.param), shorts[n], sizeof shorts[n]);
                text = shorts[n];
                break;
            case ReportValue::Literal: text = v.literal.c_str(); break;
            }
            values[n++] = text;
        }
        FormatTextTo(line, CDataCheckEngine::kLineSize, format, values, n);
        Send(itf, l.output, line);
    }
}

void WriteReportRow(CDataCheckEngine& engine, const ErrRec* rec, const ReportParams& params, const ReportRow& row)
{
    const uint32_t code = rec ? rec->ErrCode : row.code;
    switch (row.kind) {
    case ReportKind::Error:
    case ReportKind::LocalError: WriteErrorHeader(engine, code); break;
    case ReportKind::Warning:
        engine.TakeBackError();
        WriteWarningHeader(engine, code);
        break;
    case ReportKind::CountedWarning: WriteWarningHeader(engine, code); break;
    case ReportKind::None: break;
    }
    WriteReportLines(engine, rec, params, Parsed(row));
}

namespace {
std::vector<ReportTable>& Tables()
{
    static std::vector<ReportTable> tables;
    return tables;
}
}  // namespace

const std::vector<ReportTable>& ReportTables() { return Tables(); }

bool RegisterReportTable(const char* family, const ReportRow* rows, size_t count)
{
    Tables().push_back({family, rows, count});
    return true;
}
