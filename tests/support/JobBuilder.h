// The job builder of the checker tests: a job file (the JSON of
// examples/README.md) held as a document, its sections' records set and
// changed item by item, then served from a job store. No test edits job text
// by hand.
#pragma once
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "JobFile.h"
#include "JobStore.h"

namespace testjob {

using Record = std::map<std::string, std::string>;

class JobBuilder {
public:
    explicit JobBuilder(const std::string& name = "J", const std::string& revision = "1",
                        const std::string& model = "ZX")
    {
        m_doc["job"] = {{"name", name}, {"revision", revision}, {"model", model}};
        m_doc["blocks"] = nlohmann::ordered_json::array();
    }

    // A job file as it stands, to be changed (a sample job with one change).
    static JobBuilder FromFile(const std::string& path)
    {
        JobBuilder b;
        std::ifstream in(path);
        b.m_doc = nlohmann::ordered_json::parse(in);
        return b;
    }

    // Adds a section with its records (the block is created on first use).
    JobBuilder& Section(int kind, const std::string& block, const std::string& path,
                        const std::vector<Record>& records)
    {
        nlohmann::ordered_json& list = Records(kind, block, path);
        list = nlohmann::ordered_json::array();
        for (const Record& r : records) list.push_back(r);
        return *this;
    }
    // An empty block (no sections).
    JobBuilder& Block(int kind, const std::string& block)
    {
        BlockOf(kind, block);
        return *this;
    }
    // Item of record `index` of a section := value (the record must exist).
    JobBuilder& Set(int kind, const std::string& block, const std::string& path, size_t index,
                    const std::string& item, const std::string& value)
    {
        Records(kind, block, path).at(index)[item] = value;
        return *this;
    }
    JobBuilder& Erase(int kind, const std::string& block, const std::string& path, size_t index,
                      const std::string& item)
    {
        Records(kind, block, path).at(index).erase(item);
        return *this;
    }
    JobBuilder& EraseSection(int kind, const std::string& block, const std::string& path)
    {
        BlockOf(kind, block)["sections"].erase(path);
        return *this;
    }

    JobBuilder& EraseBlock(int kind, const std::string& block)
    {
        auto& blocks = m_doc["blocks"];
        for (auto it = blocks.begin(); it != blocks.end(); ++it) {
            if (it->value("kind", 0) == kind && it->value("name", std::string()) == block) {
                blocks.erase(it);
                break;
            }
        }
        return *this;
    }

    // One nozzle and the nests "N1" and "N2" (a two-socket spec) of a
    // machine-configuration block: what a module download needs besides the module.
    JobBuilder& NozzleAndNests(int kind, const std::string& block)
    {
        const std::string nest = "MACHINECONFIG.NESTSPEC.NSPEC.";
        Section(kind, block, "MACHINECONFIG.NOZZLEAVAIL",
                {{{"NozzleAvailable", "Yes"}, {"NCFNAME", "NZ-1"}, {"NSPNAME", "SPEC-NZ1"}, {"NSPNSIZD", "1.0"},
                  {"NSPNSIZX", "0"}, {"NSPNSIZY", "0"}, {"NSPBSIZD", "2.0"}, {"NCFNBL", "0.1"}, {"NSPHTYPE", "WC59"},
                  {"NSPNLENG", "20.0"}, {"NCFNLT", "0.1"}, {"NSPSOCK", "Standard"}, {"NSPSPP", "NO"}}});
        Section(kind, block, "MACHINECONFIG.NESTCONFIG",
                {{{"NECNICK", "N1"}, {"NECNAME", "NSPEC"}}, {{"NECNICK", "N2"}, {"NECNAME", "NSPEC"}}});
        Section(kind, block, nest + "HEADER", {{{"NESTSN", "2"}, {"NESUNITID", "NS2"}, {"NESUSEHEAD", "WC59"}}});
        Section(kind, block, nest + "MARK", {{{"NESMKN", "1"}, {"NESMKX", "0.0"}, {"NESMKY", "0.0"}}});
        Section(kind, block, nest + "NOZZLEID", {{{"NESNZIDN", "1"}, {"NESNZIDX", "0.0"}, {"NESNZIDY", "0.0"}}});
        return Section(kind, block, nest + "NEST",
                       {{{"NESN", "1"}, {"NESX", "0"}, {"NESY", "0"}, {"NESH", "0"}, {"NESQ", "0"}},
                        {{"NESN", "2"}, {"NESX", "10"}, {"NESY", "0"}, {"NESH", "0"}, {"NESQ", "0"}}});
    }
    // A machine configuration that downloads and checks clean: general and
    // process data, the nozzle and nests, one feeder kind, and the modules
    // (type 501, head type 7, nests N1 and N2).
    JobBuilder& CleanMachine(int kind, const std::string& block, std::initializer_list<int> modules = {1})
    {
        Section(kind, block, "MACHINECONFIG.GENERAL",
                {{{"PanelFlow", "0"}, {"ModuleCount", "1"}, {"ConveyorMode", "0"}, {"TargetConveyor", "0"}}});
        Section(kind, block, "MACHINECONFIG.PROCESS",
                {{{"AreaTolerance", "1.0"}, {"PitchTolerance", "1.0"}, {"PnlRotation", "0"}, {"PassMode", "0"},
                  {"SoftlandingSpeed", "1.0"}, {"PostSoftlandingAcceleration", "1.0"}}});
        NozzleAndNests(kind, block);
        Section(kind, block, "MACHINECONFIG.FEEDERAVAIL",
                {{{"FeederName", "F8MM"}, {"FeedPitch", "4.0"}, {"FdrAvailStyle", "TAPE"}}});
        for (int m : modules) {
            const std::string path = "MACHINECONFIG.MODULES." + std::to_string(m);
            Section(kind, block, path + ".GENERAL",
                    {{{"ModuleType", "501"}, {"HeadType1", "7"}, {"HeadType2", "0"}, {"StageType1", "1"},
                      {"StageType2", "1"}, {"Nest1", "N1"}, {"Nest2", "N2"}}});
            Section(kind, block, path + ".PROCESS", {{{"PairedModuleProduction", "0"}, {"PanelStopPosOffsetForPair", "0"}}});
        }
        return *this;
    }
    // The board block: a 250 x 200 panel with one board.
    JobBuilder& CleanBoard()
    {
        Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", "250.0"}, {"GPBCOY", "200.0"}, {"GPBCOTH", "1.6"}}});
        return Section(8, "BOARD", "BOARD.BOARD", {{{"NO", "1"}, {"X", "10.0"}, {"Y", "10.0"}, {"Q", "0"}}});
    }

    // The panel fiducials FM1 and FM2 of a model's side (top or bottom) with
    // the part data of their mark name.
    JobBuilder& PanelFiducials(const std::string& model, const std::string& side = "TOP")
    {
        const std::string path = "COORDINATE." + side + ".";
        Section(9, "Coordinate", path + model + ".MARK",
                {{{"ID", "901"}, {"InsertOrder1", "1"}}, {{"ID", "902"}, {"InsertOrder1", "2"}}});
        auto mark = [](const char* id, const char* ref, const char* x) {
            return Record{{"Id", id},     {"Type", "F"},    {"GSQBN", "0"},    {"GSQSC", ref}, {"MarkName", "FMARK"},
                          {"GSQX", x},    {"GSQY", "5.0"},  {"Class", "1"},    {"GSQSS", "0"}};
        };
        Section(9, "Coordinate", path + "MARK", {mark("901", "FM1", "5.0"), mark("902", "FM2", "95.0")});
        return Section(7, "FMARK", "Mark.GENERIC.PROCESS",
                       {{{"MarkScanArea", "3.0"}, {"MarkPtn", "1"}, {"GMKSIZA", "1.0"}, {"GMKSIZB", "1.0"}, {"MarkIsolation", "0.3"}}});
    }
    // A part number's PARTNO block: its shape (named as the part number, a
    // clean PARTSHAPE block) and its package.
    JobBuilder& PartNumber(const std::string& part, const std::string& package = "T8-EMBOSS")
    {
        Section(4, part, "PARTNO.PROPERTY", {{{"SHAPE", part}, {"PACKAGE", package}}});
        Section(4, part, "PARTNO.INFORMATION", {{{"PMAPP", "1"}, {"PMADC", "0"}}});
        return CleanPartShape(part);
    }
    // An embossed tape package that reads clean.
    JobBuilder& TapePackage(const std::string& name = "T8-EMBOSS", const std::string& width = "8mm")
    {
        Section(6, name, "PACKAGE.GENERIC.INFORMATION",
                {{{"FeederType", "Emboss"}, {"TAPEWIDTH", width}, {"FeedPitch", "4"}, {"TapeGrooveDepth", "1.0"}}});
        return Section(6, name, "PACKAGE.GENERIC.PROCESS",
                       {{{"TapeDoAdvancedVacuum", "0"}, {"TapeCheckBeforeFeed", "0"}}});
    }
    // A matrix tray package (tray type 0) that reads clean.
    JobBuilder& TrayPackage(const std::string& name, const std::string& rows = "4", const std::string& columns = "5")
    {
        Section(6, name, "PACKAGE.GENERIC.INFORMATION",
                {{{"FeederType", "Tray"}, {"PPCTRDX", "100"}, {"PPCTRDY", "100"}, {"PPCTRCPX", "10"},
                  {"PPCTRCPY", "10"}, {"PPCTRCX", columns}, {"PPCTRCY", rows}, {"PPCTRTHN", "5"},
                  {"PPCTRFPX", "-10"}, {"PPCTRFPY", "10"}, {"PPCTRTPX", "-50"}, {"PPCTRTPY", "50"},
                  {"PPCTRTPZ", "0"}}});
        return Section(6, name, "PACKAGE.GENERIC.PROCESS", {{{"PPCMNTT", "0"}}});
    }
    // Part numbers with clean PARTNO blocks, all on the tape package.
    JobBuilder& PartNumbers(std::initializer_list<std::string> parts)
    {
        for (const std::string& p : parts) PartNumber(p);
        return TapePackage();
    }

    // A part shape that passes its item checks and its vision checks: the
    // four sections it needs and a chip's vision values (a part number's
    // shape carries the part number's name).
    JobBuilder& CleanPartShape(const std::string& shape)
    {
        const std::string g = "PARTSHAPE.GENERIC.";
        Section(5, shape, g + "INFORMATION.BODY",
                {{{"PTPSZBX", "1.0"}, {"PTPSZBY", "0.5"}, {"PTPMNH", "0.3"}, {"PTPFPBC", "0"}, {"PTPTLBX", "0.1"},
                  {"PTPTLBY", "0.1"}}});
        Section(5, shape, g + "PROCESS.BODY", {{{"PTPSZAPL", "0"}}});
        Section(5, shape, g + "PROCESS.LEAD", {{{"PTPTLCL", "10"}, {"PTPVILCA", "50"}, {"PTPVILB", "120"}}});
        Section(5, shape, g + "PROCESS.PROCESS",
                {{{"PTPCRAPO", "0"}, {"PENCRPLZ", "0"}, {"PTPCRRPT", "0"}, {"PTPCRRCV", "1"}, {"PTPCRDCT", "0"},
                  {"PENNMI", "0.7"}, {"PENNMA", "1.0"}}});
        return Section(5, shape, g + "PROCESS.VISION",
                       {{{"PTPVICVT", "60"}, {"AreaSelectLighting", "7"}, {"AreaSelectShutterSpeed", "20"}}});
    }

    // A placement line that reads clean: its id and board, reference "R<id>",
    // marks FM1 and FM2, at (20, 30) on its board, angle 0; more items over it.
    static Record CleanPlacement(const std::string& id, Record more = {})
    {
        Record r{{"Id", id},          {"GSQBN", "1"},   {"GSQSS", "0"},  {"GSQSC", "R" + id},
                 {"GSQMMSTR", "FM1"}, {"GSQSMSTR", "FM2"}, {"GSQX", "20.0"}, {"GSQY", "30.0"},
                 {"GSQZ", "0.0"},     {"GSQQ", "0"},    {"GSQCM", "0"}};
        for (const auto& [k, v] : more) r[k] = v;
        return r;
    }
    // The insert-order line of a placement: its order and holder 101.
    static Record CleanInsertOrder(const std::string& id, const std::string& order, Record more = {})
    {
        Record r{{"Id", id}, {"InsertOrder1", order}, {"HOLDERNUMBER", "101"}};
        for (const auto& [k, v] : more) r[k] = v;
        return r;
    }

    // A panel narrow enough for two lanes side by side (150 mm wide each).
    JobBuilder& DualLaneBoard()
    {
        return Section(8, "BOARD", "BOARD.PANEL", {{{"GPBCOX", "250.0"}, {"GPBCOY", "150.0"}, {"GPBCOTH", "1.6"}}});
    }

    std::string Text() const { return m_doc.dump(2); }
    // Parses the job into a JobFile; false with the reader's message.
    bool Parse(zep::host::JobFile& file, std::string* error = nullptr) const
    {
        std::string e;
        const bool ok = zep::host::ParseJobText(Text(), "job.json", file, e);
        if (error) *error = e;
        return ok;
    }
    // Serves the job from store besides what it holds (an earlier job keeps
    // its blocks); false with the message.
    bool AddTo(zep::host::JobStore& store, std::string* error = nullptr) const
    {
        zep::host::JobFile file;
        if (!Parse(file, error)) return false;
        store.Add(std::move(file));
        return true;
    }
    // Serves the job from store, in place of what it held; false with the message.
    bool LoadInto(zep::host::JobStore& store, std::string* error = nullptr) const
    {
        store.Clear();
        return AddTo(store, error);
    }

private:
    nlohmann::ordered_json& BlockOf(int kind, const std::string& name)
    {
        for (auto& b : m_doc["blocks"])
            if (b.value("kind", 0) == kind && b.value("name", std::string()) == name) return b;
        m_doc["blocks"].push_back({{"kind", kind}, {"name", name}, {"sections", nlohmann::ordered_json::object()}});
        return m_doc["blocks"].back();
    }
    nlohmann::ordered_json& Records(int kind, const std::string& block, const std::string& path)
    {
        nlohmann::ordered_json& sections = BlockOf(kind, block)["sections"];
        if (!sections.contains(path)) sections[path] = nlohmann::ordered_json::array();
        return sections[path];
    }

    nlohmann::ordered_json m_doc;
};

// A job of the given blocks (JSON objects, comma-separated) served from store,
// in place of what it held; false with the reader's message.
inline bool LoadBlocks(zep::host::JobStore& store, const std::string& blocks, std::string* error = nullptr)
{
    const std::string text = R"({"job": {"name": "J", "revision": "1", "model": "ZX"}, "blocks": [)" + blocks + "]}";
    zep::host::JobFile file;
    std::string e;
    if (!zep::host::ParseJobText(text, "job.json", file, e)) {
        if (error) *error = e;
        return false;
    }
    store.Clear();
    store.Add(std::move(file));
    return true;
}

}  // namespace testjob
