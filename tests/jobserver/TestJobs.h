// The jobs the stand-in server tests serve.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "JobCatalogue.h"
#include "JobFile.h"
#include "KdmTail.h"
#include "WireHelpers.h"

namespace testjobs {

// Of the three feeders, 11001 and 11002 fall inside the 11001 to 12999 FeederID range that
// RefListRequest filters on, and 13001 lies outside it. 11001 lists two references, 1 and 3,
// separated by a tab. 11002 is marked skipped and has an empty list.
inline const char* kLineJob = R"({
  "job": {"name": "CTRL-BOARD", "revision": "B2", "model": "ZX-LINE"},
  "blocks": [
    {"kind": 17, "name": "ZX-LINE", "sections": {
      "MACHINECONFIG.GENERAL": [{"ModuleCount": "2"}],
      "MACHINECONFIG.MODULES.1.GENERAL": [{"ModuleType": "501"}],
      "MACHINECONFIG.FEEDERSETUP": [
        {"FeederID": "11001", "Skip": "0", "RefList": "1\t3", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": "R1"},
        {"FeederID": "11002", "Skip": "1", "RefList": "", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": "R2"},
        {"FeederID": "13001", "Skip": "1", "RefList": "2", "SlotAvailable": "1", "FeederName": "F8", "PartNumber": "C1"}]}},
    {"kind": 9, "name": "CTRL-BOARD", "sections": {
      "PLACEMENT.PLACEMENT": [
        {"ID": "1", "Part": "R1"}, {"ID": "2", "Part": "R2"}, {"ID": "3", "Part": "C1"}]}},
    {"kind": 4, "name": "PARTS", "sections": {
      "PARTNUMBER.PARTS": [{"Name": "C1", "Package": "0603"}, {"Name": "R1", "Package": "0402"}]}},
    {"kind": 5, "name": "SHAPES", "sections": {
      "PARTSHAPE.GENERIC.INFORMATION.BODY": [{"Width": "1.00", "Length": "2.00"}],
      "PARTSHAPE.GENERICX.OTHER": [{"A": "1"}]}},
    {"kind": 8, "name": "BOARD", "sections": {"BOARD.PANEL": [{"GPBCOX": "250.0", "GPBCOY": "200.0", "GPBCOTH": "1.6"}], "BOARD.BOARD": [{"NO": "1", "X": "10.0", "Y": "10.0", "Q": "0", "BoardSkip": "0"}]}}
  ]})";

// Has the same name, revision and model as kLineJob and adds the group Grp1, which OpenRequest can
// send as the upper name.
inline const char* kGroupJob = R"({
  "job": {"name": "CTRL-BOARD", "revision": "B2", "model": "ZX-LINE", "group": "Grp1"},
  "blocks": [{"kind": 8, "name": "BOARD", "sections": {"BOARD.BOARD": [{"NO": "7"}]}}]})";

// Parses both job texts and adds them to the catalogue in order. ASSERT_TRUE returns from Load
// itself on a failure, so a bad first job leaves the second one unadded, and the test goes on
// unless it checks HasFatalFailure.
inline void Load(zep::standin::JobCatalogue& jobs)
{
    for (const char* text : {kLineJob, kGroupJob}) {
        zep::host::JobFile f;
        std::string error;
        // Both texts are parsed under the same file name, so a parse error message does not show
        // which of the two failed.
        ASSERT_TRUE(zep::host::ParseJobText(text, "line.json", f, error)) << error;
        ASSERT_TRUE(jobs.Add(std::move(f), error)) << error;
    }
}

namespace z = zep::standin;

// Always sends data type 3 and open type 2. The two upper items are added only for a non-empty
// group, so the default "" writes an open request without them.
inline wire::Bytes OpenRequest(const std::string& name, const std::string& rev, const std::string& group = "")
{
    wire::Request r(z::kCmdOpen);
    r.Byte(z::kTagDataType, 3).Str(z::kTagFileName, name).Str(z::kTagRevision, rev).Byte(z::kTagOpenType, 2);
    if (!group.empty()) r.Byte(z::kTagUpperType, 2).Str(z::kTagUpperName, group);
    return r.Done();
}

inline wire::Bytes ReadBlockRequest(uint32_t id, uint8_t kind, const std::string& block, const std::string& path)
{
    return wire::Request(z::kCmdReadBlock)
        .Byte(z::kTagDataType, 3)
        .Word(z::kTagDataId, id)
        .Byte(z::kTagBlockType, kind)
        .Str(z::kTagBlockName, block)
        .Str(z::kTagNcPath, path)
        .Done();
}

// One filter condition. op is a raw operator byte that is written into the request unchanged.
struct Cond {
    std::string item, value;
    uint8_t op;
};

// Writes a filter container that holds the combination byte, condition 1 and, when b is non-null,
// condition 2. The filter is closed last, so its length covers both conditions. Every Open here is
// matched by a Close.
inline void AddFilter(wire::Request& r, uint8_t combination, const Cond& a, const Cond* b)
{
    r.Open(z::kTagFilter).Byte(z::kTagCombination, combination);
    r.Open(z::kTagCondition1).Str(z::kTagItemName, a.item).Str(z::kTagValue, a.value).Byte(z::kTagOperator, a.op).Close();
    if (b)
        r.Open(z::kTagCondition2).Str(z::kTagItemName, b->item).Str(z::kTagValue, b->value).Byte(z::kTagOperator, b->op).Close();
    r.Close();
}

// When b is left null, the filter carries only condition a.
inline wire::Bytes CountFilterRequest(uint32_t id, uint8_t kind, const std::string& block, const std::string& path,
                                      uint8_t combination, const Cond& a, const Cond* b = nullptr)
{
    wire::Request r(z::kCmdCountFilter);
    r.Byte(z::kTagDataType, 3).Word(z::kTagDataId, id).Byte(z::kTagBlockType, kind).Str(z::kTagBlockName, block).Str(z::kTagNcPath, path);
    AddFilter(r, combination, a, b);
    return r.Done();
}

// The reference-list count (184) of the feeders 11001 to 12999 of the model
// over a coordinate block's placements.
inline wire::Bytes RefListRequest(uint32_t id, const std::string& model, const std::string& coordinates,
                                  const std::string& placements)
{
    wire::Request r(z::kCmdCountRefList);
    r.Byte(z::kTagDataType, 3).Word(z::kTagDataId, id);
    // Block 1 points at the kind-17 machine block and its feeder table, as laid out in kLineJob's
    // first block.
    r.Open(z::kTagBlock1).Byte(z::kTagBlockType, 17).Str(z::kTagBlockName, model).Str(z::kTagNcPath, "MACHINECONFIG.FEEDERSETUP").Close();
    const Cond low{"FeederID", "11001", 5}, high{"FeederID", "12999", 4};
    AddFilter(r, 1, low, &high);
    // Block 2 is the kind-9 placement block that is named by the caller.
    r.Open(z::kTagBlock2).Byte(z::kTagBlockType, 9).Str(z::kTagBlockName, coordinates).Str(z::kTagNcPath, placements).Close();
    return r.Done();
}

// The command is taken as an argument, so one writer serves any command whose items are the data
// type, data id and filter id.
inline wire::Bytes FilterIdRequest(uint8_t command, uint32_t id, uint32_t filter)
{
    return wire::Request(command).Byte(z::kTagDataType, 3).Word(z::kTagDataId, id).Word(z::kTagFilterId, filter).Done();
}

}  // namespace testjobs
