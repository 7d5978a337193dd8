// Report row interpreter.
#include "ReportRow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "BDataCheckIF.h"
#include "ReportSink.h"
#include "TextFormat.h"

namespace {

// Text numbers loaded through the check interface: kTextNull for an empty (Null) value whose row
// gives no number of its own, kTextTop or kTextBottom for the side value by whether ctx.Side is 0,
// kTextRoot for an empty (Root) value.
constexpr unsigned kTextNull = 12;
constexpr unsigned kTextTop = 13;
constexpr unsigned kTextBottom = 14;
constexpr unsigned kTextRoot = 32;

// Only spaces are stripped, not tabs; an empty or all-space string gives "".
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Every piece is trimmed and empty pieces are kept: Split("1 /  / 2", " / ") gives "1", "", "2",
// and a string without sep gives one piece.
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

// Accepts "p" followed by digits only, valued 1 to ReportParams::kMax; "p", "p0" and "px" fail.
// Example: "p3" sets n to 3.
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

// One to five digits valued 1 to 65535, so "0" and "70000" fail; 0 is kept free because
// ReportValue::nullText uses 0 for "no number given".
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

// Keywords are tried first, then a quoted literal, then short(pK), and anything else must be a
// parameter with an optional empty-value suffix.
bool ParseValue(const std::string& s, ReportValue& v)
{
    if (s == "side") v.kind = ReportValue::Side;
    else if (s == "line") v.kind = ReportValue::Line;
    else if (s == "model") v.kind = ReportValue::Model;
    else if (s == "codehigh") v.kind = ReportValue::CodeHigh;
    else if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') {
        v.kind = ReportValue::Literal;
        v.literal = s.substr(1, s.size() - 2);
    } else if (s.rfind("short(", 0) == 0 && s.back() == ')') {
        v.kind = ReportValue::Short;
        return ParseParam(s.substr(6, s.size() - 7), v.param);
    } else {
        std::string p = s;
        v.kind = ReportValue::Param;
        // "pK (Null N)": an empty value prints text N.
        const size_t open = p.rfind(" (Null ");
        if (open != std::string::npos && p.back() == ')') {
            // open + 7 skips " (Null " and the length drops the closing paren. Example: "p2 (Null
            // 40)" has open 2, so the number is the 2 characters from 9, "40", and p becomes "p2".
            if (!ParseNumber(p.substr(open + 7, p.size() - open - 8), v.nullText)) return false;
            p = p.substr(0, open);
            v.kind = ReportValue::ParamNull;
        }
        // The size test leaves at least one character before the mark, so " (Null)" alone is not a
        // parameter.
        for (auto [mark, kind] : {std::pair{" (Null)", ReportValue::ParamNull}, {" (Root)", ReportValue::ParamRoot}}) {
            if (p.size() > std::strlen(mark) && p.compare(p.size() - std::strlen(mark), std::string::npos, mark) == 0) {
                p = p.substr(0, p.size() - std::strlen(mark));
                v.kind = kind;
            }
        }
        return ParseParam(p, v.param);
    }
    // Only the keyword and literal branches reach here; they cannot fail.
    return true;
}

// A decimal or 0x hexadecimal number of at most 32 bits.
bool ParseCodeNumber(const std::string& s, int64_t& out)
{
    // Hex needs at least one digit after "0x"; at most 8 hex or 10 decimal digits, and a 10-digit
    // decimal past 32 bits is refused below. A sign is refused. Example: "0x1F" gives 31,
    // "4294967296" fails.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::string digits = hex ? s.substr(2) : s;
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return false;
    int64_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        v = v * (hex ? 16 : 10) + d;
    }
    if (v > 0xFFFFFFFFll) return false;
    out = v;
    return true;
}

// A parameter read as a decimal integer: leading blanks, an optional sign,
// digits; a text that does not begin so counts as 0.
int64_t DecimalValue(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    // Once v reaches 10^10 further digits are ignored, which keeps v far from int64 overflow.
    // Example: "  -42x" reads -42.
    bool minus = false;
    if (*text == '+' || *text == '-') minus = *text++ == '-';
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (v < 10000000000ll) v = v * 10 + (*text - '0');
    return minus ? -v : v;
}

// The same reading kept to its low 16 bits, as a signed 16-bit value: the
// digits wrap, so "65536" reads 0 however long the text.
int64_t DecimalValue16(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    // The arithmetic wraps mod 65536. Example: "40000" reads -25536, and "-1" becomes 0xFFFF, read
    // as -1.
    bool minus = false;
    if (*text == '+' || *text == '-') minus = *text++ == '-';
    uint16_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        v = static_cast<uint16_t>(v * 10u + static_cast<unsigned>(*text - '0'));
    if (minus) v = static_cast<uint16_t>(0u - v);
    return static_cast<int16_t>(v);
}

bool Compare(int64_t a, ReportTerm::Compare c, int64_t b)
{
    switch (c) {
    case ReportTerm::Eq: return a == b;
    case ReportTerm::Ne: return a != b;
    case ReportTerm::Lt: return a < b;
    case ReportTerm::Le: return a <= b;
    case ReportTerm::Gt: return a > b;
    case ReportTerm::Ge: return a >= b;
    }
    // Reached only by a Compare value outside the enumerators.
    return false;
}

using ConditionNames = std::map<char, ReportCondition>;

// Position of sep in s from `from`, outside 'quoted' literals.
size_t FindOutsideQuotes(const std::string& s, const std::string& sep, size_t from = 0)
{
    // Each quote toggles the state and never matches sep itself, so '&' or ':' inside a 'literal'
    // does not split a condition.
    bool quoted = false;
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] == '\'') quoted = !quoted;
        else if (!quoted && s.compare(i, sep.size(), sep) == 0) return i;
    }
    return std::string::npos;
}

bool ParseTerm(std::string s, const ConditionNames& names, ReportTerm& t)
{
    s = Trim(s);
    // Each leading "!" flips negate; "!=" at the start is left for the operator parse.
    while (s.size() > 1 && s[0] == '!' && s[1] != '=') {
        t.negate = !t.negate;
        s = Trim(s.substr(1));
    }
    // A named condition must already be in names; ParseReportLines fills names in item order, so a
    // "where" can only use names defined before it. The term holds a copy of the condition.
    if (s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z') {
        auto it = names.find(s[0]);
        if (it == names.end()) return false;
        t.kind = ReportTerm::All;
        t.all = it->second;
        return true;
    }
    if (s.rfind("given ", 0) == 0) {
        t.kind = ReportTerm::Given;
        return ParseParam(Trim(s.substr(6)), t.param);
    }
    if (s.rfind("sub in ", 0) == 0) {
        t.kind = ReportTerm::SubIn;
        // Repeated spaces give empty pieces, which are skipped; at least one number is required.
        for (const std::string& n : Split(Trim(s.substr(7)), " ")) {
            int64_t v;
            if (n.empty()) continue;
            if (!ParseCodeNumber(n, v)) return false;
            t.numbers.push_back(static_cast<uint32_t>(v));
        }
        return !t.numbers.empty();
    }
    if (s.rfind("sub bit ", 0) == 0) {
        t.kind = ReportTerm::SubBit;
        // Bits 0 to 31 only, since sub is 32 bits wide and is shifted by this number.
        return ParseCodeNumber(Trim(s.substr(8)), t.number) && t.number < 32;
    }
    // The left operand runs to the first ')' for int(...) and int16(...), otherwise over letters
    // and digits, so "p3", "sub", "code" and "n" stop at the operator.
    size_t i = 0;
    const bool integer = s.rfind("int(", 0) == 0 || s.rfind("int16(", 0) == 0;
    if (integer) {
        i = s.find(')');
        if (i == std::string::npos) return false;
        ++i;
    }
    while (!integer && i < s.size() && std::isalnum(static_cast<unsigned char>(s[i]))) ++i;
    const std::string left = s.substr(0, i);
    const std::string rest = Trim(s.substr(i));
    static const struct {
        const char* op;
        ReportTerm::Compare compare;
    } kOps[] = {{"==", ReportTerm::Eq}, {"!=", ReportTerm::Ne}, {"^=", ReportTerm::Eq}, {"<=", ReportTerm::Le},
                {">=", ReportTerm::Ge}, {"<", ReportTerm::Lt},  {">", ReportTerm::Gt}};
    const char* op = nullptr;
    for (const auto& o : kOps) {
        if (rest.compare(0, std::strlen(o.op), o.op) == 0) {
            op = o.op;
            t.compare = o.compare;
            break;
        }
    }
    if (!op) return false;
    const std::string right = Trim(rest.substr(std::strlen(op)));
    if (integer || left == "sub" || left == "code") {
        // Numeric operands take no "^=".
        if (std::strcmp(op, "^=") == 0) return false;
        if (integer) {
            t.kind = ReportTerm::Integer;
            t.low16 = left.rfind("int16(", 0) == 0;
            const size_t from = t.low16 ? 6 : 4;
            if (!ParseParam(left.substr(from, left.size() - from - 1), t.param)) return false;
            // A leading '-' is stripped because ParseCodeNumber takes no sign, then the value is
            // negated. Example: "int(p1) >= -5" stores -5 with Ge.
            const bool minus = !right.empty() && right[0] == '-';
            if (!ParseCodeNumber(minus ? right.substr(1) : right, t.number)) return false;
            if (minus) t.number = -t.number;
            return true;
        }
        // sub and code take only == and !=; != becomes a negated Eq, so TermHolds only tests
        // equality.
        if (t.compare != ReportTerm::Eq && t.compare != ReportTerm::Ne) return false;
        if (t.compare == ReportTerm::Ne) t.negate = !t.negate;
        t.compare = ReportTerm::Eq;
        t.kind = left == "sub" ? ReportTerm::Sub : ReportTerm::Code;
        return ParseCodeNumber(right, t.number);
    }
    if (left == "n") {
        // The count is plain decimal of up to five digits and takes any operator but "^=".
        if (std::strcmp(op, "^=") == 0 || right.empty() || right.size() > 5) return false;
        int v = 0;
        for (char c : right) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        t.kind = ReportTerm::Count;
        t.number = v;
        return true;
    }
    // What is left compares a parameter with a quoted text and takes only ==, != and ^=; '' (two
    // quotes) gives an empty text.
    if (!ParseParam(left, t.param)) return false;
    if (right.size() < 2 || right.front() != '\'' || right.back() != '\'') return false;
    t.text = right.substr(1, right.size() - 2);
    if (std::strcmp(op, "==") == 0) t.kind = ReportTerm::Equals;
    else if (std::strcmp(op, "!=") == 0) {
        t.kind = ReportTerm::Equals;
        t.negate = !t.negate;
    } else if (std::strcmp(op, "^=") == 0) t.kind = ReportTerm::BeginsWith;
    else return false;
    t.compare = ReportTerm::Eq;
    return true;
}

// Terms are cut at every '&' outside quotes and trimmed. An empty string still parses one empty
// term, which fails, and one bad term fails the whole condition.
bool ParseCondition(const std::string& s, const ConditionNames& names, ReportCondition& out)
{
    out.clear();
    size_t start = 0;
    for (;;) {
        size_t at = FindOutsideQuotes(s, "&", start);
        ReportTerm t;
        if (!ParseTerm(s.substr(start, at == std::string::npos ? std::string::npos : at - start), names, t))
            return false;
        out.push_back(std::move(t));
        if (at == std::string::npos) return true;
        start = at + 1;
    }
}

bool TermHolds(const ReportTerm& t, const ReportParams& params, const ErrRec* rec)
{
    // Without a record, sub reads 0 and a Code term never holds.
    const uint32_t sub = rec ? rec->SubErrCode : 0;
    bool holds = false;
    switch (t.kind) {
    case ReportTerm::Equals: holds = std::strcmp(params.At(t.param), t.text.c_str()) == 0; break;
    case ReportTerm::BeginsWith:
        holds = std::strncmp(params.At(t.param), t.text.c_str(), t.text.size()) == 0;
        break;
    case ReportTerm::Count: holds = Compare(params.count, t.compare, t.number); break;
    case ReportTerm::Integer:
        holds = Compare(t.low16 ? DecimalValue16(params.At(t.param)) : DecimalValue(params.At(t.param)), t.compare,
                        t.number);
        break;
    // param is 1-based, hence the - 1; this tests the raw entry rather than its text.
    case ReportTerm::Given: holds = params.p[t.param - 1] != nullptr; break;
    case ReportTerm::Sub: holds = sub == t.number; break;
    case ReportTerm::SubIn: holds = std::find(t.numbers.begin(), t.numbers.end(), sub) != t.numbers.end(); break;
    case ReportTerm::SubBit: holds = (sub >> t.number) & 1u; break;
    case ReportTerm::Code: holds = rec && rec->ErrCode == t.number; break;
    case ReportTerm::All: holds = ConditionHolds(t.all, params, rec); break;
    }
    // holds != negate applies the "not" after every kind, including a named condition.
    return holds != t.negate;
}

bool ParseHeaderKind(const std::string& s, ReportKind& kind)
{
    // Only these four kinds can be chosen by a header line; LocalError and None come only from the
    // row's own kind.
    if (s == "error") kind = ReportKind::Error;
    else if (s == "warning") kind = ReportKind::Warning;
    else if (s == "counted warning") kind = ReportKind::CountedWarning;
    else if (s == "uncounted error") kind = ReportKind::UncountedError;
    else return false;
    return true;
}

// Parses one line of a row (no condition) into out.
bool ParseLine(const std::string& item, std::vector<ReportLine>& out, std::string& error)
{
    if (item == "sub" || item == "sub2") {
        ReportLine l;
        l.kind = item == "sub" ? ReportLine::SubError : ReportLine::SubError2;
        out.push_back(l);
        return true;
    }
    if (item.rfind("ctx ", 0) == 0) {
        uint16_t n;
        // "return error = ..., false" stores the message and returns false in one statement.
        if (!ParseNumber(item.substr(4), n)) return error = "bad ctx: " + item, false;
        const ReportValue::Kind kinds[] = {ReportValue::Side, ReportValue::Line, ReportValue::Model};
        // "ctx N" becomes three format lines, texts N, N+1 and N+2, each with one value: side,
        // line and model.
        for (int i = 0; i < 3; ++i) {
            ReportLine l;
            l.text = static_cast<uint16_t>(n + i);
            l.format = true;
            l.values.push_back(ReportValue{kinds[i], 0, {}});
            out.push_back(l);
        }
        return true;
    }
    ReportLine l;
    std::string head = item, values;
    // "<-" marks a format line even with nothing after it.
    size_t arrow = item.find("<-");
    if (arrow != std::string::npos) {
        head = Trim(item.substr(0, arrow));
        values = Trim(item.substr(arrow + 2));
        l.format = true;
    }
    // A mark may stand anywhere in the head; both are searched, so with "[E]" and "[W]" together
    // the warning output wins.
    for (auto [mark, output] : {std::pair{"[E]", ReportOutput::Error}, {"[W]", ReportOutput::Warning}}) {
        size_t at = head.find(mark);
        if (at != std::string::npos) {
            l.output = output;
            head = Trim(head.erase(at, 3));
        }
    }
    // A head that is not a text number is a value line, allowed only without "<-". Example:
    // "'done'" prints the word done.
    if (!ParseNumber(head, l.text)) {
        // A value by itself: its text is the line.
        ReportValue v{ReportValue::Param, 0, {}};
        if (l.format || !ParseValue(head, v)) return error = "bad text number: " + item, false;
        l.kind = ReportLine::Value;
        l.values.push_back(v);
        out.push_back(l);
        return true;
    }
    if (l.format && !values.empty()) {
        for (const std::string& v : Split(values, ",")) {
            ReportValue rv{ReportValue::Param, 0, {}};
            if (!ParseValue(v, rv)) return error = "bad value: " + v + " in " + item, false;
            l.values.push_back(rv);
        }
    }
    out.push_back(l);
    return true;
}

// A row's parsed lines; null when the row does not parse (the table test
// fails on it; at run time such a row prints nothing, not even its header).
const std::vector<ReportLine>* Parsed(const ReportRow& row)
{
    static std::mutex mu;
    // The map is allocated and never deleted, so it outlives any report printed at exit. Map nodes
    // are never erased, so the returned pointer stays valid.
    static auto& cache = *new std::map<const char*, std::pair<bool, std::vector<ReportLine>>>;  // kept to the end
    std::lock_guard<std::mutex> lk(mu);
    // The key is the address of the spec, not its text: rows sharing one string share the entry. A
    // failed parse is cached as false, so a bad row is parsed only once.
    auto it = cache.find(row.lines);
    if (it == cache.end()) {
        std::vector<ReportLine> lines;
        const bool ok = ParseReportLines(row.lines, lines);
        it = cache.emplace(row.lines, std::make_pair(ok, std::move(lines))).first;
    }
    return it->second.first ? &it->second.second : nullptr;
}

void Send(BDataCheckIF* itf, ReportOutput out, const char* text)
{
    // With no interface the line is dropped.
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
    std::string why;
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        out.clear();
        return false;
    };
    // On any failure out is emptied and the message goes to error if one was given.
    if (!spec) return fail("no spec");
    const std::vector<std::string> items = Split(spec, " / ");
    // Named conditions first: a row may name them after their use.
    ConditionNames names;
    for (const std::string& item : items) {
        if (item.rfind("where ", 0) != 0) continue;
        const std::string def = Trim(item.substr(6));
        // The name is one capital letter defined once, and "X=C" needs at least three characters.
        if (def.size() < 3 || def[0] < 'A' || def[0] > 'Z' || names.count(def[0])) return fail("bad name: " + item);
        const std::string rest = Trim(def.substr(1));
        // A single '='; "X == ..." is refused.
        if (rest.size() < 2 || rest[0] != '=' || rest[1] == '=') return fail("bad where: " + item);
        ReportCondition c;
        if (!ParseCondition(rest.substr(1), names, c)) return fail("bad condition: " + item);
        names.emplace(def[0], std::move(c));
    }
    for (const std::string& item : items) {
        if (item.empty() || item.rfind("where ", 0) == 0) continue;
        ReportCondition when;
        std::string body = item;
        if (body[0] == '?') {
            // The condition runs to the first ':' outside quotes, so a literal may hold ':'.
            size_t colon = FindOutsideQuotes(body, ":");
            if (colon == std::string::npos || !ParseCondition(body.substr(1, colon - 1), names, when))
                return fail("bad condition: " + item);
            body = Trim(body.substr(colon + 1));
        }
        // first marks where this item's lines begin, so all three lines of a "ctx" item receive
        // its condition.
        const size_t first = out.size();
        if (body.rfind("header ", 0) == 0) {
            ReportLine l;
            l.kind = ReportLine::Header;
            if (!ParseHeaderKind(Trim(body.substr(7)), l.header)) return fail("bad header: " + item);
            // Header lines must come before every other line, because WriteReportRow stops looking
            // for a header at the first line of another kind.
            for (const ReportLine& before : out)
                if (before.kind != ReportLine::Header) return fail("header after a line: " + item);
            out.push_back(l);
        } else if (!ParseLine(body, out, why)) {
            return fail(why);
        }
        for (size_t i = first; i < out.size(); ++i) out[i].when = when;
    }
    return true;
}

bool ConditionHolds(const ReportCondition& when, const ReportParams& params, const ErrRec* rec)
{
    // An empty condition holds.
    for (const ReportTerm& t : when)
        if (!TermHolds(t, params, rec)) return false;
    return true;
}

const ReportRow* FindReportRow(const ReportRow* rows, size_t count, uint16_t code)
{
    // Linear search; with duplicate codes the first row wins.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].code == code) return &rows[i];
    return nullptr;
}

void WriteErrorHeader(ReportSink& engine, uint32_t code)
{
    char* line = engine.LineBuffer();
    // "8" and then the low 16 bits in seven hex digits: ErrCode 0x00124003 prints "Error :
    // 80004003".
    std::snprintf(line, ReportSink::kLineSize, "Error : 8%07X", code & 0xFFFFu);
    if (BDataCheckIF* itf = engine.Interface()) itf->MsgError(line);
}

void WriteWarningHeader(ReportSink& engine, uint32_t code)
{
    char* line = engine.LineBuffer();
    std::snprintf(line, ReportSink::kLineSize, "Warning : 8%07X", code & 0xFFFFu);
    if (BDataCheckIF* itf = engine.Interface()) itf->MsgWarning(line);
}

void ShortenSlotText(const char* slot, char* out, size_t size)
{
    if (!out || size == 0) return;
    std::memset(out, 0, size);
    // out is zeroed first, so it stays terminated; a slot shorter than five characters, or a
    // buffer under five bytes, gives "".
    if (!slot || std::strlen(slot) < 5 || size < 5) return;
    size_t n = 0;
    // A '0' at index 3 is dropped. Example: "ABC12-3" gives "12-3", "ABC05" gives "5", and
    // "ABC05-3" gives "5", since the suffix is kept only after a non-zero index 3.
    if (slot[3] != '0') out[n++] = slot[3];
    out[n++] = slot[4];
    if (slot[3] != '0' && slot[5] == '-' && slot[6]) {
        out[n++] = '-';
        out[n++] = slot[6];
    }
}

void WriteReportLines(ReportSink& engine, const ErrRec* rec, const ReportParams& params,
                      const std::vector<ReportLine>& lines)
{
    BDataCheckIF* itf = engine.Interface();
    char* line = engine.LineBuffer();
    char* format = engine.FormatBuffer();
    const JobContext& ctx = engine.Context();
    const uint32_t sub = rec ? rec->SubErrCode : 0;
    for (const ReportLine& l : lines) {
        // Header lines were already handled by WriteReportRow; a line whose condition fails prints
        // nothing.
        if (l.kind == ReportLine::Header || !ConditionHolds(l.when, params, rec)) continue;
        if (l.kind == ReportLine::SubError || l.kind == ReportLine::SubError2) {
            std::snprintf(line, ReportSink::kLineSize,
                          l.kind == ReportLine::SubError ? "    SubError : %08X" : "SubErr: %08X", sub);
            Send(itf, ReportOutput::Log, line);
            continue;
        }
        if (l.kind == ReportLine::Text && !l.format) {
            if (itf) itf->LoadText(l.text, line, ReportSink::kLineSize);
            else line[0] = '\0';
            Send(itf, l.output, line);
            continue;
        }
        // Only Text lines have a template; a Value line gets an empty format, which it never uses.
        if (l.kind == ReportLine::Text && itf) itf->LoadText(l.text, format, ReportSink::kLineSize);
        else format[0] = '\0';
        // Values, with their own buffers for the substituted texts.
        const char* values[8] = {};
        // nullText and rootText are separate, so a Null and a Root value on one line keep their
        // texts apart; shorts is indexed by n, so each short(pK) has its own slot.
        char nullText[128], rootText[128], sideText[128];
        char shorts[8][8];
        char codeText[16];
        int n = 0;
        for (const ReportValue& v : l.values) {
            // At most eight values per line; extra ones are ignored.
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
                    // Root always loads kTextRoot; Null loads the row's own number if it gave one,
                    // else kTextNull.
                    const unsigned id = !isNull ? kTextRoot : v.nullText ? v.nullText : kTextNull;
                    if (itf) itf->LoadText(id, buf, sizeof nullText);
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
            case ReportValue::CodeHigh:
                // Example: ErrCode 0x00124003 prints "00120000"; without a record it prints
                // "00000000".
                std::snprintf(codeText, sizeof codeText, "%08X", (rec ? rec->ErrCode : 0) & 0xFFFF0000u);
                text = codeText;
                break;
            }
            values[n++] = text;
        }
        if (l.kind == ReportLine::Value) {
            // The value's text itself, never a format; cut to the line buffer.
            const char* text = n > 0 ? values[0] : "";
            // The copy is cut to kLineSize - 1 characters so the terminator fits.
            const size_t len = std::min(std::strlen(text), ReportSink::kLineSize - 1);
            std::memmove(line, text, len);
            line[len] = '\0';
        } else {
            // The template is filled with the n collected values.
            FormatTextTo(line, ReportSink::kLineSize, format, values, n);
        }
        Send(itf, l.output, line);
    }
}

void WriteReportRow(ReportSink& engine, const ErrRec* rec, const ReportParams& params, const ReportRow& row)
{
    // Without a record the header shows the row's own code.
    const uint32_t code = rec ? rec->ErrCode : row.code;
    const std::vector<ReportLine>* parsed = Parsed(row);
    // A row that does not parse prints no header and no lines.
    if (!parsed) return;
    const std::vector<ReportLine>& lines = *parsed;
    // Header lines lead the row: the first whose condition holds decides.
    ReportKind kind = row.kind;
    // Only the leading run of header lines is scanned; with no header line holding, the row's kind
    // stays.
    for (const ReportLine& l : lines) {
        if (l.kind != ReportLine::Header) break;
        if (ConditionHolds(l.when, params, rec)) {
            kind = l.header;
            break;
        }
    }
    switch (kind) {
    case ReportKind::Error:
    case ReportKind::LocalError: WriteErrorHeader(engine, code); break;
    case ReportKind::Warning:
        // Warning and UncountedError give their count back before printing; CountedWarning keeps
        // it, and LocalError prints the same header as Error here.
        engine.TakeBackError();
        WriteWarningHeader(engine, code);
        break;
    case ReportKind::CountedWarning: WriteWarningHeader(engine, code); break;
    case ReportKind::UncountedError:
        engine.TakeBackError();
        WriteErrorHeader(engine, code);
        break;
    case ReportKind::None: break;
    }
    // Every line is passed, and header lines are skipped inside WriteReportLines.
    WriteReportLines(engine, rec, params, lines);
}
