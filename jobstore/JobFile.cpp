// Job file reader: JSON syntax through nlohmann::json, then the job model
// checked field by field with the JSON path of every fault.
#include "JobFile.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <set>

#include <nlohmann/json.hpp>

#include "Text.h"

namespace zep::host {
namespace {

using Json = nlohmann::ordered_json;

// DuplicateWatch enforces this nesting limit while parsing, and deeper input is reported as
// malformed JSON.
constexpr int kMaxDepth = 64;

// A fault in the job model; caught in ParseJobText.
struct Fault {
    // where is a JSON path built by Member and Element. It is empty for the top level, and the
    // message then carries no path part.
    std::string where;
    std::string what;
};

// It is not a std::exception, so only the handler right around Json::parse catches it.
struct TooDeep {};

// Every model check reports through this throw, so reading stops at the first fault, which is the
// only one reported.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw Fault{where, what};
}

// Only letters, digits and '_' can follow a dot in a path. An empty key answers false and so gets
// brackets.
bool SimpleKey(const std::string& key)
{
    if (key.empty()) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Member("job", "name") gives "job.name" and Member("", "job") gives "job". The section key
// "MACHINECONFIG.GENERAL" under "blocks[0].sections" gives
// blocks[0].sections["MACHINECONFIG.GENERAL"], quoted and escaped by dump so the dots stay
// unambiguous.
std::string Member(const std::string& parent, const std::string& key)
{
    if (SimpleKey(key)) return parent.empty() ? key : parent + "." + key;
    return parent + "[" + Json(key).dump() + "]";
}

// Element("blocks", 2) gives "blocks[2]", counting from zero.
std::string Element(const std::string& parent, size_t i)
{
    return parent + "[" + std::to_string(i) + "]";
}

// Writes the text as a JSON string literal, so quotes and control characters in a name stay
// escaped within a one-line message.
std::string Quoted(const std::string& s) { return Json(s).dump(); }

// JSON keys that occur twice in one object (nlohmann keeps the last silently),
// and nesting beyond kMaxDepth.
class DuplicateWatch {
public:
    // The parser calls this for each event, and it always answers true so nothing is discarded.
    // Too much depth is thrown as TooDeep, because a false answer would only drop the value and
    // not stop the parse.
    bool operator()(int depth, Json::parse_event_t ev, Json& parsed)
    {
        if (depth > kMaxDepth) throw TooDeep{};
        switch (ev) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // A nested object or array is itself an element of an enclosing array, so the parent's
            // index advances before the new frame is pushed.
            CountElement();
            frames_.push_back(Frame{ev == Json::parse_event_t::object_start, {}, {}, 0});
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!frames_.empty()) frames_.pop_back();
            break;
        case Json::parse_event_t::key:
            // Only the first repeat is kept. Path runs here while the last frame holds the
            // repeated key, so a second "name" in the job object is reported as job.name.
            if (!frames_.empty() && parsed.is_string()) {
                Frame& f = frames_.back();
                f.key = parsed.get_ref<const std::string&>();
                if (!f.keys.insert(f.key).second && duplicate_.empty()) duplicate_ = Path();
            }
            break;
        case Json::parse_event_t::value:
            // Scalars advance an enclosing array's index; inside an object the count goes unused.
            CountElement();
            break;
        }
        return true;
    }

    const std::string& duplicate() const { return duplicate_; }

private:
    // One frame per open object or array. keys holds the keys exactly as written, so "Name" and
    // "name" are not repeats here; ReadRecord and ReadBlock catch those ignoring case.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;
        size_t next;  // index of the next element of an array
    };

    void CountElement()
    {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().next;
    }

    std::string Path() const
    {
        std::string p;
        // Joins the frames from the outermost: each object adds its current key and each array the
        // index of the element being read (next - 1), e.g. blocks[0].sections["A.B"][3].
        for (const Frame& f : frames_) p = f.object ? Member(p, f.key) : Element(p, f.next - 1);
        return p;
    }

    std::vector<Frame> frames_;
    std::string duplicate_;
};

// "[json.exception.parse_error.101] parse error at ..." without the tag.
std::string Detail(const char* what)
{
    std::string s = what;
    // A text without a leading tag, or without "] ", is returned whole.
    if (!s.empty() && s[0] == '[') {
        size_t end = s.find("] ");
        if (end != std::string::npos) s.erase(0, end + 2);
    }
    return s;
}

const Json& Need(const Json& obj, const std::string& where, const char* key)
{
    // The caller has already checked that obj is an object. A missing key fails at the object's
    // own path.
    auto it = obj.find(key);
    if (it == obj.end()) Fail(where, std::string("missing field ") + Quoted(key));
    return *it;
}

void OnlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> keys)
{
    // Keys are compared exactly. A stray key fails at its own path with the allowed list, e.g.
    // job.nmae: unknown field (expected one of "name", ...).
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) {
            std::string list;
            for (const char* k : keys) list += (list.empty() ? "" : ", ") + Quoted(k);
            Fail(Member(where, it.key()), "unknown field (expected one of " + list + ")");
        }
    }
}

std::string CheckedText(std::string s, const std::string& where)
{
    if (s.find('\0') != std::string::npos) Fail(where, "a text must not contain a NUL character");
    return s;
}

std::string String(const Json& v, const std::string& where)
{
    if (!v.is_string()) Fail(where, std::string("expected a text, found ") + v.type_name());
    return CheckedText(v.get<std::string>(), where);
}

int64_t Integer(const Json& v, const std::string& where, int64_t lo, int64_t hi)
{
    // The library holds a non-negative integer as unsigned, so it is compared with hi before the
    // cast. Values beyond the int64 range fail instead of wrapping; side 40000 fails with "number
    // out of range -32768 to 32767".
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) Fail(where, "number out of range " + std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<int64_t>(u);
    }
    // Decimals such as 1.0 are refused even when they are whole.
    if (!v.is_number_integer())
        Fail(where, std::string("expected an integer, found ") + (v.is_number_float() ? "a decimal number" : v.type_name()));
    int64_t n = v.get<int64_t>();
    if (n < lo || n > hi) Fail(where, "number out of range " + std::to_string(lo) + " to " + std::to_string(hi));
    return n;
}

std::string ItemText(const Json& v, const std::string& where)
{
    if (v.is_string()) return CheckedText(v.get<std::string>(), where);
    // Integers become their decimal text, e.g. 12 gives "12" and -3 gives "-3", so every item is
    // stored as a text.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number_float())
        Fail(where, "a decimal number must be written as a text (e.g. \"1.50\"), so that it reads as written");
    // Fail never returns, so booleans, null, objects and arrays end here and no final return is
    // needed.
    Fail(where, std::string("expected a text or an integer, found ") + v.type_name());
}

JobHeader ReadHeader(const Json& j, const std::string& where)
{
    if (!j.is_object()) Fail(where, std::string("expected an object, found ") + j.type_name());
    OnlyKeys(j, where, {"name", "revision", "model", "side", "group", "groupFlag", "line", "comment"});
    JobHeader h;
    h.name = String(Need(j, where, "name"), Member(where, "name"));
    h.revision = String(Need(j, where, "revision"), Member(where, "revision"));
    h.model = String(Need(j, where, "model"), Member(where, "model"));
    if (auto it = j.find("side"); it != j.end()) {
        const std::string w = Member(where, "side");
        // Any case is accepted: "Bottom" gives 1, and a number such as 5 passes through as 5.
        if (it->is_string()) {
            std::string s = String(*it, w);
            if (EqualNoCase(s, "top")) h.side = 0;
            else if (EqualNoCase(s, "bottom")) h.side = 1;
            else Fail(w, "expected \"top\", \"bottom\" or a number, found " + Quoted(s));
        } else {
            h.side = static_cast<int16_t>(Integer(*it, w, INT16_MIN, INT16_MAX));
        }
    }
    if (auto it = j.find("group"); it != j.end()) h.group = String(*it, Member(where, "group"));
    // This default is set before groupFlag is read, so an explicit value wins. Group "G1" alone
    // gives 1; group "G1" with "groupFlag": 0 gives 0.
    h.groupFlag = h.group.empty() ? 0 : 1;
    if (auto it = j.find("groupFlag"); it != j.end())
        h.groupFlag = static_cast<int16_t>(Integer(*it, Member(where, "groupFlag"), INT16_MIN, INT16_MAX));
    if (auto it = j.find("line"); it != j.end()) h.line = String(*it, Member(where, "line"));
    // comment is only checked to be a text and is then dropped.
    if (auto it = j.find("comment"); it != j.end()) String(*it, Member(where, "comment"));
    return h;
}

JobRecord ReadRecord(const Json& j, const std::string& where)
{
    if (!j.is_object()) Fail(where, std::string("expected a record (an object), found ") + j.type_name());
    JobRecord r;
    std::set<std::string> seen;
    // ordered_json keeps members in file order, so items keep it too. Every key counts as an item
    // name.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string w = Member(where, it.key());
        if (it.key().empty()) Fail(w, "an item name must not be empty");
        CheckedText(it.key(), w);
        // Names are compared through Upper, so "Width" followed by "WIDTH" fails at the second.
        // Exact repeats were already refused by DuplicateWatch.
        if (!seen.insert(Upper(it.key())).second)
            Fail(w, "item name repeated (names are compared ignoring case)");
        r.items.emplace_back(it.key(), ItemText(it.value(), w));
    }
    return r;
}

JobBlock ReadBlock(const Json& j, const std::string& where)
{
    if (!j.is_object()) Fail(where, std::string("expected an object, found ") + j.type_name());
    OnlyKeys(j, where, {"kind", "name", "sections", "comment"});
    JobBlock b;
    b.kind = static_cast<int32_t>(Integer(Need(j, where, "kind"), Member(where, "kind"), INT32_MIN, INT32_MAX));
    b.name = String(Need(j, where, "name"), Member(where, "name"));
    if (auto it = j.find("comment"); it != j.end()) String(*it, Member(where, "comment"));
    const std::string sw = Member(where, "sections");
    const Json& sections = Need(j, where, "sections");
    if (!sections.is_object()) Fail(sw, std::string("expected an object of sections, found ") + sections.type_name());
    std::set<std::string> seen;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        const std::string w = Member(sw, it.key());
        if (it.key().empty()) Fail(w, "a section path must not be empty");
        CheckedText(it.key(), w);
        // Section paths follow the same rule as item names: "Machine.General" and
        // "MACHINE.GENERAL" in one block fail at the second.
        if (!seen.insert(Upper(it.key())).second)
            Fail(w, "section repeated (paths are compared ignoring case)");
        if (!it.value().is_array())
            Fail(w, std::string("expected a list of records, found ") + it.value().type_name());
        JobSection s;
        s.path = it.key();
        size_t i = 0;
        // Each record's path ends in its index, e.g. blocks[1].sections["A.B"][0].
        for (const Json& rec : it.value()) s.records.push_back(ReadRecord(rec, Element(w, i++)));
        b.sections.push_back(std::move(s));
    }
    return b;
}

void ReadJob(const Json& root, JobFile& out)
{
    if (!root.is_object()) Fail("", std::string("expected an object at the top, found ") + root.type_name());
    OnlyKeys(root, "", {"job", "blocks", "comment"});
    out.job = ReadHeader(Need(root, "", "job"), "job");
    if (auto it = root.find("comment"); it != root.end()) String(*it, "comment");
    const Json& blocks = Need(root, "", "blocks");
    if (!blocks.is_array()) Fail("blocks", std::string("expected a list of blocks, found ") + blocks.type_name());
    std::set<std::pair<int32_t, std::string>> seen;
    size_t i = 0;
    for (const Json& b : blocks) {
        const std::string w = Element("blocks", i++);
        JobBlock block = ReadBlock(b, w);
        // Within one file, kind 17 "ZX-LINE" and kind 17 "zx-line" clash. The same name under
        // another kind is allowed.
        if (!seen.emplace(block.kind, Upper(block.name)).second)
            Fail(w, "block repeated: kind " + std::to_string(block.kind) + " name " + Quoted(block.name) +
                        " (names are compared ignoring case)");
        out.blocks.push_back(std::move(block));
    }
}

}  // namespace

bool ParseJobText(const std::string& text, const std::string& name, JobFile& out, std::string& error)
{
    // out is cleared at the start and again on any failure, so a caller never sees a half-read
    // job; only fileName is set.
    out = JobFile{};
    out.fileName = name;
    try {
        DuplicateWatch watch;
        Json root;
        try {
            // std::ref makes the callback act on watch itself. Otherwise std::function would hold
            // a copy, and duplicate() would read an untouched object.
            root = Json::parse(text, std::ref(watch));
        } catch (const Json::parse_error& e) {
            error = name + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + Detail(e.what());
            return false;
        } catch (const Json::exception& e) {
            error = name + ": malformed JSON: " + Detail(e.what());
            return false;
        } catch (const TooDeep&) {
            error = name + ": malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        // This check runs only after a successful parse, so a syntax error anywhere is reported
        // ahead of a repeated field.
        if (!watch.duplicate().empty()) {
            error = name + ": " + watch.duplicate() + ": field repeated in one object";
            return false;
        }
        // Model faults thrown from here reach the outer handler.
        ReadJob(root, out);
        return true;
    } catch (const Fault& f) {
        error = name + ": " + (f.where.empty() ? "" : f.where + ": ") + f.what;
    } catch (const std::bad_alloc&) {
        error = name + ": out of memory";
    } catch (const std::exception& e) {
        // Other library exceptions, such as a type error from get, end here.
        error = name + ": " + e.what();
    }
    out = JobFile{};
    out.fileName = name;
    return false;
}

bool ReadJobFile(const std::string& path, JobFile& out, std::string& error)
{
    std::error_code ec;
    // The error_code overloads keep filesystem failures from throwing. A directory exists but is
    // reported as not a regular file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": " + (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file");
        return false;
    }
    // Binary mode reads the bytes unchanged, so byte offsets in syntax errors count the file's own
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading to the end sets only eofbit; bad() alone marks a failed read.
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return ParseJobText(text, path, out, error);
}

}  // namespace zep::host
