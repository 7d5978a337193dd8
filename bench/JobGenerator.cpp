/*
 * Expands a JSON job template into a JobFile at a size. GenerateJob checks the size, parses the
 * template and runs a Generator. Run fills the job header and repeats each block through Each.
 * Block walks the block's sections, Section repeats their records through Each, and Record writes
 * items. Fill replaces each {name} with what Value derives from the current Scope and the size, so
 * output depends only on template, size and seed. The first failure text lands in the caller's
 * error string and false returns up the chain.
 */
#include "JobGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

namespace zep::bench {
namespace {

using zep::host::JobBlock;
using zep::host::JobFile;
using zep::host::JobRecord;
using zep::host::JobSection;
using Json = nlohmann::ordered_json;

// What the modules the template writes (types 501 and 502, revision 4) take:
// 2,000 placements each and board numbers up to 2,000; feeder slots 1 to 45,
// sub-slots 0 to 6 and 150 part numbers in a module's feeder set-up.
constexpr int kMaxModules = 32;
constexpr int kMaxPlacementsPerModule = 2000;
constexpr int kMaxFeeders = 45;
constexpr int kMaxSubSlots = 7;
constexpr int kMaxParts = 150;
constexpr int kMaxBoards = 2000;
// A job server's reply must fit the checker's receive blocks (740 × 4096 − 62
// bytes of NC data): the one with the placement records of about 21,300
// placements does not.
constexpr int kMaxPlacements = 20000;

// The panel (µm) and the boards on it: a grid of equal cells inside a 10 mm
// edge that keeps the fiducials clear, as many columns as the panel's aspect
// gives for the board count. Each board's placements lie inside its cell,
// 0.6 mm clear of its sides (half a part's diagonal), so every placement
// lies on its board and the panel whatever the board count: at 2,000 boards
// a cell is about 4.5 mm square.
constexpr int kPanelX = 250000, kPanelY = 200000;
constexpr int kPanelEdge = 10000;
constexpr int kCellMargin = 600;
// 230,000 × 180,000 µm: the panel less the edge on both sides, split into board cells by
// BoardGrid.
constexpr int kUsableX = kPanelX - 2 * kPanelEdge, kUsableY = kPanelY - 2 * kPanelEdge;

// Where a record stands in the job; 0 = not set at this repetition.
struct Scope {
    int module = 0;
    int feeder = 0;
    int part = 0;  // 1-based within the module
    // 1-based over the whole job, not per module; Mix is seeded from it.
    int placement = 0;
    int order = 0;  // 1-based within the module
    int board = 0;
};

std::string Num(int v) { return std::to_string(v); }

// Rounds to the given number of decimals; the values formatted here stay far below the 32-byte
// buffer.
std::string Fixed(double v, int decimals)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Micrometres to millimetres with three decimals: 250000 gives "250.000".
std::string Mm(long micrometres) { return Fixed(static_cast<double>(micrometres) / 1000.0, 3); }

// The board grid of a board count: columns and cell size (µm).
struct BoardGrid {
    int columns = 1;
    int cellX = kUsableX, cellY = kUsableY;

    // Columns are about sqrt(boards × aspect), with rows enough to hold every board. For 10
    // boards, the aspect is about 1.278 and sqrt(12.78) is about 3.58, giving 4 columns and 3 rows
    // of 57,500 × 60,000 µm cells. For 2,000 boards this gives 51 columns and 40 rows of 4,509 ×
    // 4,500 µm cells. For 1 board, the ceiling of 2 is clamped to 1.
    explicit BoardGrid(int boards)
    {
        // Keeps the clamp's upper bound and both divisions at least 1 when the count is zero or
        // negative.
        boards = std::max(boards, 1);
        const double aspect = static_cast<double>(kUsableX) / kUsableY;
        columns = std::clamp(static_cast<int>(std::ceil(std::sqrt(boards * aspect))), 1, boards);
        const int rows = (boards + columns - 1) / columns;
        cellX = kUsableX / columns;
        cellY = kUsableY / rows;
    }
};

// A well-mixed number of (seed, i): the same placement gets the same place in
// its board's cell whatever else the job holds but the board count.
uint64_t Mix(uint64_t seed, uint64_t i)
{
    // Xor-shift and multiply rounds spread every bit of seed and i over the result. Value then
    // draws x from the low bits, y from bit 20 up and q from bit 40 up.
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + i + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class Generator {
public:
    // size and error are held by reference, so both must outlive the Generator; the board grid is
    // computed once here.
    Generator(const JobSize& size, std::string& error) : size_(size), error_(error), grid_(size.boards) {}

    bool Run(const Json& t, JobFile& out);

private:
    // Keeps only the first message, so the inner cause is not replaced by outer callers' failures;
    // always false, so callers can return it directly.
    bool Fail(const std::string& what)
    {
        if (error_.empty()) error_ = "job template: " + what;
        return false;
    }
    std::optional<std::string> Value(const std::string& name, const Scope& s);
    bool Fill(const std::string& text, const Scope& s, std::string& out);
    bool Section(const std::string& path, const Json& def, const Scope& outer, JobBlock& block);
    bool Block(const Json& def, const Scope& s, JobFile& out);
    bool Record(const Json& def, const Scope& s, JobSection& section);
    bool Faults(const Json& faults, JobFile& out);
    template <class Fn>
    bool Each(const std::string& each, const Scope& outer, Fn fn);

    const JobSize& size_;
    std::string& error_;
    const BoardGrid grid_;
    // Set by Run from the template before any Fill, since Value answers "model", "moduleType" and
    // "stageType" from them.
    std::string model_;
    std::vector<std::string> moduleTypes_, stageTypes_;
};

// Names are tried in groups, each guarded by the scope fields it needs. A name asked where its
// field is 0 falls through to nullopt, which Fill turns into a failure. Example: module 3 gives
// needleId and nestId 31001 and holderId 30001.
std::optional<std::string> Generator::Value(const std::string& n, const Scope& s)
{
    const int feeders = size_.feedersPerModule;
    if (n == "model") return model_;
    if (n == "modules") return Num(size_.modules);
    if (n == "boards") return Num(size_.boards);
    if (n == "placements") return Num(size_.placements);
    if (n == "panelX") return Mm(kPanelX);
    if (n == "panelY") return Mm(kPanelY);
    if (s.module > 0) {
        const size_t i = static_cast<size_t>(s.module - 1);
        if (n == "module") return Num(s.module);
        // Types cycle through the list: with two types, module 5 takes index 4 % 2 = 0, the first.
        if (n == "moduleType" && !moduleTypes_.empty()) return moduleTypes_[i % moduleTypes_.size()];
        if (n == "stageType" && !stageTypes_.empty()) return stageTypes_[i % stageTypes_.size()];
        if (n == "needleId" || n == "nestId") return Num(s.module * 10000 + 1001);
        if (n == "holderId") return Num(s.module * 10000 + 1);
    }
    int feeder = s.feeder;
    // A part fixes its own feeder, overriding s.feeder. With 40 feeders, part 45 sits on feeder 5
    // at sub-slot 44 / 40 = 1.
    if (s.part > 0) feeder = (s.part - 1) % feeders + 1;
    if (s.module > 0 && feeder > 0) {
        if (n == "feederId") return Num(s.module * 10000 + 1000 + feeder);
        if (n == "feederName") return "FDR-" + Num(s.module) + "-" + Num(feeder);
    }
    if (s.module > 0 && s.part > 0) {
        char part[32];
        std::snprintf(part, sizeof part, "PN%02d-%04d", s.module, s.part);
        if (n == "part") return std::string(part);
        if (n == "shape") return "SH-" + std::string(part);
        if (n == "package") return "PK-" + std::string(part);
        if (n == "subSlot") return Num((s.part - 1) / feeders);
        if (n == "refList") {
            // The placements of the part on the module, as the placement repetition deals them.
            std::string list;
            // Walks the orders of part k on this module, k, k + parts and so on, using the
            // placement repetition's rule i = (order − 1) × modules + module − 1. With 10 modules,
            // 100 parts and 2,000 placements, module 2 part 3 yields "22\t1022"; order 203 gives i
            // = 2021 and stops. A first i beyond the placements gives an empty list.
            for (int order = s.part;; order += size_.partsPerModule) {
                const long i = static_cast<long>(order - 1) * size_.modules + (s.module - 1);
                if (i >= size_.placements) break;
                if (!list.empty()) list += '\t';
                list += Num(static_cast<int>(i + 1));
            }
            return list;
        }
    }
    if (s.placement > 0) {
        // Depends only on seed and placement number; the board grid then scales the result into
        // the cell.
        const uint64_t h = Mix(size_.seed, static_cast<uint64_t>(s.placement));
        if (n == "placement") return Num(s.placement);
        if (n == "order") return Num(s.order);
        // Within the board's cell, clear of its sides.
        const uint64_t spanX = static_cast<uint64_t>(grid_.cellX - 2 * kCellMargin) + 1;
        const uint64_t spanY = static_cast<uint64_t>(grid_.cellY - 2 * kCellMargin) + 1;
        if (n == "x") return Mm(kCellMargin + static_cast<long>(h % spanX));
        if (n == "y") return Mm(kCellMargin + static_cast<long>((h >> 20) % spanY));
        // Two bits select a rotation of 0, 90, 180 or 270.
        if (n == "q") return Num(static_cast<int>((h >> 40) % 4) * 90);
    }
    if (s.board > 0) {
        if (n == "board") return Num(s.board);
        // Boards fill the grid row by row: with 4 columns, board 5 is column 0, row 1, giving
        // boardX 10.000 and boardY 70.000 (10,000 + 60,000 µm).
        const int column = (s.board - 1) % grid_.columns, row = (s.board - 1) / grid_.columns;
        if (n == "boardX") return Mm(kPanelEdge + static_cast<long>(column) * grid_.cellX);
        if (n == "boardY") return Mm(kPanelEdge + static_cast<long>(row) * grid_.cellY);
    }
    return std::nullopt;
}

// Copies text up to each "{", looks up the name up to the next "}", and continues after it. A "}"
// without an opening brace stays literal, and "{}" looks up the empty name and fails.
bool Generator::Fill(const std::string& text, const Scope& s, std::string& out)
{
    out.clear();
    size_t pos = 0;
    while (true) {
        size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return true;
        }
        // The first "}" closes, so "{a{b}" asks for the name "a{b".
        size_t close = text.find('}', open);
        if (close == std::string::npos) return Fail("unclosed { in \"" + text + "\"");
        out.append(text, pos, open - pos);
        const std::string name = text.substr(open + 1, close - open - 1);
        std::optional<std::string> v = Value(name, s);
        if (!v) return Fail("{" + name + "} has no value here (\"" + text + "\")");
        out += *v;
        pos = close + 1;
    }
}

// Works on a copy of the outer scope and sets only its own fields, so an enclosing block's part
// stays visible inside. The loop stops as soon as fn answers false.
template <class Fn>
bool Generator::Each(const std::string& each, const Scope& outer, Fn fn)
{
    const JobSize& z = size_;
    Scope s = outer;
    if (each == "job") return fn(s);
    if (each == "module") {
        for (s.module = 1; s.module <= z.modules; ++s.module)
            if (!fn(s)) return false;
        return true;
    }
    if (each == "feeder") {
        for (s.module = 1; s.module <= z.modules; ++s.module)
            for (s.feeder = 1; s.feeder <= z.feedersPerModule; ++s.feeder)
                if (!fn(s)) return false;
        return true;
    }
    // "slot" and "part" are the same repetition.
    if (each == "slot" || each == "part") {
        for (s.module = 1; s.module <= z.modules; ++s.module)
            for (s.part = 1; s.part <= z.partsPerModule; ++s.part)
                if (!fn(s)) return false;
        return true;
    }
    if (each == "placement") {
        // Deals placements to modules in turn. With 10 modules, 100 parts and 10 boards, i = 1234
        // goes to module 5, order 124, part 24 and board 5.
        for (int i = 0; i < z.placements; ++i) {
            s.placement = i + 1;
            s.module = i % z.modules + 1;
            s.order = i / z.modules + 1;
            s.part = (s.order - 1) % z.partsPerModule + 1;
            s.board = i % z.boards + 1;
            if (!fn(s)) return false;
        }
        return true;
    }
    if (each == "board") {
        for (s.board = 1; s.board <= z.boards; ++s.board)
            if (!fn(s)) return false;
        return true;
    }
    return Fail("unknown repetition \"" + each + "\"");
}

// Items keep the template's order, since ordered_json iterates in insertion order; every value
// must be a JSON string.
bool Generator::Record(const Json& def, const Scope& s, JobSection& section)
{
    JobRecord r;
    r.items.reserve(def.size());
    for (const auto& [name, value] : def.items()) {
        if (!value.is_string()) return Fail(section.path + "." + name + ": a value must be a text");
        std::string text;
        if (!Fill(value.get_ref<const std::string&>(), s, text)) return false;
        r.items.emplace_back(name, std::move(text));
    }
    section.records.push_back(std::move(r));
    return true;
}

bool Generator::Section(const std::string& path, const Json& def, const Scope& outer, JobBlock& block)
{
    // When both "records" and "record" are present, "records" is used.
    const bool many = def.is_object() && def.contains("records");
    if (!def.is_object() || !def.contains("each") ||
        !(many ? def["records"].is_array() : def.contains("record") && def["record"].is_object()))
        return Fail(path + ": needs \"each\" and a \"record\" object or a \"records\" list");
    // A non-string "each" throws here; Run's catch turns that into the failure message.
    const std::string each = def["each"].get<std::string>();
    // Each repetition writes the record, or every record of the list in order.
    auto records = [&](const Scope& s, JobSection& section) {
        if (!many) return Record(def["record"], s, section);
        for (const Json& r : def["records"]) {
            if (!r.is_object()) return Fail(path + ": \"records\" holds record objects");
            if (!Record(r, s, section)) return false;
        }
        return true;
    };
    // A path with a module in it is one section per module.
    const bool perModule = path.find("{module}") != std::string::npos;
    if (perModule && each != "module") return Fail(path + ": a section per module repeats per module");
    if (perModule) {
        return Each("module", outer, [&](const Scope& s) {
            JobSection section;
            if (!Fill(path, s, section.path)) return false;
            if (!records(s, section)) return false;
            block.sections.push_back(std::move(section));
            return true;
        });
    }
    JobSection section;
    if (!Fill(path, outer, section.path)) return false;
    // Otherwise every repetition appends to a single section whose path is filled once from the
    // outer scope.
    if (!Each(each, outer, [&](const Scope& s) { return records(s, section); })) return false;
    block.sections.push_back(std::move(section));
    return true;
}

// The name is filled with the block's scope, so a block repeated per part can carry a name per
// part.
bool Generator::Block(const Json& def, const Scope& s, JobFile& out)
{
    JobBlock block;
    if (!def.contains("kind") || !def["kind"].is_number_integer() || !def.contains("name") ||
        !def.contains("sections") || !def["sections"].is_object())
        return Fail("a block needs \"kind\", \"name\" and \"sections\"");
    block.kind = def["kind"].get<int32_t>();
    if (!Fill(def["name"].get<std::string>(), s, block.name)) return false;
    for (const auto& [path, section] : def["sections"].items()) {
        // A copy made per part may hold only once-per-job sections, so each copy has one record
        // per section. A section that is not an object skips this check and fails in Section.
        if (section.is_object() && section.value("each", "") != "job" && s.part > 0)
            return Fail(path + ": the sections of a block repeated per part are each \"job\"");
        if (!Section(path, section, s, block)) return false;
    }
    out.blocks.push_back(std::move(block));
    return true;
}

// Each fault is resolved with only its module set. Its value replaces the named item in the first
// record of every section, in any block, whose path matches. With no item replaced, the generation
// fails.
bool Generator::Faults(const Json& faults, JobFile& out)
{
    for (const Json& f : faults) {
        Scope s;
        s.module = f.value("module", 0);
        if (s.module < 1 || s.module > size_.modules)
            return Fail("a fault is planted in module " + Num(s.module) + ", the job has " + Num(size_.modules));
        std::string path;
        if (!Fill(f.value("section", ""), s, path)) return false;
        const std::string item = f.value("item", ""), value = f.value("value", "");
        bool planted = false;
        for (JobBlock& b : out.blocks)
            for (JobSection& sec : b.sections)
                if (sec.path == path && !sec.records.empty())
                    for (auto& [name, text] : sec.records.front().items)
                        if (name == item) {
                            text = value;
                            planted = true;
                        }
        if (!planted) return Fail("no item " + item + " in " + path + " to plant a fault in");
    }
    return true;
}

// The header and model fields are read before any Fill needs them. out is reset first, so a
// failure leaves a partly built job in it. Missing keys and wrong JSON types throw, and the catch
// reports them through Fail.
bool Generator::Run(const Json& t, JobFile& out)
{
    try {
        model_ = t.at("model").get<std::string>();
        moduleTypes_ = t.at("moduleTypes").get<std::vector<std::string>>();
        stageTypes_ = t.at("stageTypes").get<std::vector<std::string>>();
        const Json& job = t.at("job");
        Scope none;
        out = JobFile{};
        out.fileName = "generated job";
        if (!Fill(job.at("name").get<std::string>(), none, out.job.name) ||
            !Fill(job.at("revision").get<std::string>(), none, out.job.revision) ||
            !Fill(job.at("model").get<std::string>(), none, out.job.model) ||
            !Fill(job.value("line", ""), none, out.job.line))
            return false;
        // Only "bottom" gives side 1; any other text gives 0.
        out.job.side = job.value("side", "top") == "bottom" ? 1 : 0;
        for (const Json& b : t.at("blocks")) {
            const std::string each = b.value("each", "job");
            // A per-part block repeats for every module × part: 10 modules of 100 parts give 1,000
            // copies.
            if (each != "job" && each != "part") return Fail("a block repeats once or per part, not per " + each);
            if (!Each(each, none, [&](const Scope& s) { return Block(b, s, out); })) return false;
        }
        // "faults" is required only when faults are asked for; its absence then throws and fails.
        if (size_.faults && !Faults(t.at("faults"), out)) return false;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

}  // namespace

// Other fields keep their defaults (10 modules, 40 feeders, 100 parts, seed 1). n = 3 gives 6,000
// placements on 30 boards. The size is not checked here; CheckSize refuses n above 10 as more than
// 20,000 placements.
JobSize BenchSize(int n)
{
    JobSize s;
    s.placements = 2000 * n;
    s.boards = 10 * n;
    return s;
}

// Limits are checked in order, and only the first one exceeded is reported.
bool CheckSize(const JobSize& s, std::string& error)
{
    auto refuse = [&](const std::string& why) {
        error = why;
        return false;
    };
    if (s.modules < 1 || s.modules > kMaxModules)
        return refuse("modules: " + Num(s.modules) + " (a line has 1 to " + Num(kMaxModules) + ")");
    if (s.feedersPerModule < 1 || s.feedersPerModule > kMaxFeeders)
        return refuse("feeders per module: " + Num(s.feedersPerModule) + " (1 to " + Num(kMaxFeeders) + ")");
    if (s.partsPerModule < 1 || s.partsPerModule > kMaxParts)
        return refuse("part numbers per module: " + Num(s.partsPerModule) + " (1 to " + Num(kMaxParts) + ")");
    // Parts must fit seven sub-slots per feeder: 20 feeders take at most 140, while with 40
    // feeders the 150 cap is the tighter limit.
    if (s.partsPerModule > kMaxSubSlots * s.feedersPerModule)
        return refuse("part numbers per module: " + Num(s.partsPerModule) + " on " + Num(s.feedersPerModule) +
                      " feeders (at most " + Num(kMaxSubSlots) + " per feeder)");
    if (s.boards < 1 || s.boards > kMaxBoards)
        return refuse("boards: " + Num(s.boards) + " (1 to " + Num(kMaxBoards) + ")");
    if (s.placements < 0 || s.placements > kMaxPlacements)
        return refuse("placements: " + Num(s.placements) + " (0 to " + Num(kMaxPlacements) +
                      ", what a job server's reply takes)");
    // Rounds up, since the first modules take the extra placements: 20,000 on 9 modules puts 2,223
    // on one module and is refused, while on 10 modules it is 2,000 and passes.
    const long perModule = (static_cast<long>(s.placements) + s.modules - 1) / s.modules;
    if (perModule > kMaxPlacementsPerModule)
        return refuse("placements: " + Num(s.placements) + " put " + std::to_string(perModule) +
                      " on a module; the module types written take at most " + Num(kMaxPlacementsPerModule));
    return true;
}

bool GenerateJob(const std::string& templateText, const JobSize& size, JobFile& out, std::string& error)
{
    error.clear();
    if (!CheckSize(size, error)) return false;
    // Parses without exceptions and with comments allowed; malformed text yields a discarded value
    // instead of throwing.
    Json t = Json::parse(templateText, nullptr, false, true);
    if (t.is_discarded() || !t.is_object()) {
        error = "job template: malformed JSON";
        return false;
    }
    // error was cleared above, so Fail's first-message rule records this run's first failure.
    Generator g(size, error);
    return g.Run(t, out);
}

// Sums blocks, sections, records and items over the whole job.
JobCounts CountJob(const JobFile& job)
{
    JobCounts c;
    c.blocks = job.blocks.size();
    for (const JobBlock& b : job.blocks) {
        c.sections += b.sections.size();
        for (const JobSection& s : b.sections) {
            c.records += s.records.size();
            for (const JobRecord& r : s.records) c.items += r.items.size();
        }
    }
    return c;
}

std::string JobToJson(const JobFile& job)
{
    Json j;
    j["job"] = Json{{"name", job.job.name},   {"revision", job.job.revision},
                    {"model", job.job.model}, {"side", job.job.side == 1 ? "bottom" : "top"},
                    {"line", job.job.line}};
    Json blocks = Json::array();
    for (const JobBlock& b : job.blocks) {
        Json sections = Json::object();
        for (const JobSection& s : b.sections) {
            Json records = Json::array();
            for (const JobRecord& r : s.records) {
                Json rec = Json::object();
                for (const auto& [name, text] : r.items) rec[name] = text;
                records.push_back(std::move(rec));
            }
            // Sections are keyed by path, so a later section of the same block with an equal path
            // replaces the earlier one.
            sections[s.path] = std::move(records);
        }
        blocks.push_back(Json{{"kind", b.kind}, {"name", b.name}, {"sections", std::move(sections)}});
    }
    j["blocks"] = std::move(blocks);
    // Indents by one space and ends with a newline.
    return j.dump(1) + "\n";
}

}  // namespace zep::bench
