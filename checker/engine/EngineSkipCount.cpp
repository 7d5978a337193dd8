// Comparison of the placements the modules took over with the placements of
// the job that are not skipped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BDataCheckIF.h"
#include "CDataCheckEngine.h"
#include "EngineTexts.h"
#include "ChkTrace.h"
#include "KncJobApi.h"
#include "Findings.h"
#include "zep/ItemText.h"

namespace {

std::string PlacementSection(const CheckJobInfo& job, bool withModel)
{
    std::string s = job.Side == 0 ? "COORDINATE.TOP." : "COORDINATE.BOTTOM.";
    if (withModel) s += std::string(job.ModelName) + ".";
    return s + "PLACEMENT";
}

bool BeginsWithOne(const char* text) { return text && text[0] == '1'; }

int32_t Number(const char* text) { return zep::ItemInt(text); }

// Calls fn for every record of an open set.
template <class Fn>
void ForEachRecord(BDataCheckIF* itf, UxKncHandle h, Fn fn)
{
    if (itf->RecCount(h) <= 0 || !itf->RecFirst(h)) return;
    do fn(); while (itf->RecNext(h));
}

}  // namespace

int CDataCheckEngine::CountNotSkippedHost(const CheckJobInfo& job)
{
    BDataCheckIF* itf = m_interface;
    if (!itf) return 0;
    // 1. ids of the placements of the model
    std::vector<long> ids;
    if (UxKncHandle h = itf->RecOpen(9, "Coordinate", PlacementSection(job, true).c_str(), job.Side, job.ModelName)) {
        ForEachRecord(itf, h, [&] { ids.push_back(Number(itf->RecGetValue(h, "Id"))); });
        itf->RecClose(h);
    }
    const int total = static_cast<int>(ids.size());
    if (total == 0) return 0;
    std::sort(ids.begin(), ids.end());
    // 2. skipped boards
    std::vector<long> boards;
    if (UxKncHandle h = itf->RecOpen(8, "BOARD", "BOARD.BOARD", job.Side, job.ModelName)) {
        ForEachRecord(itf, h, [&] {
            if (BeginsWithOne(itf->RecGetValue(h, "BoardSkip"))) boards.push_back(Number(itf->RecGetValue(h, "NO")));
        });
        itf->RecClose(h);
    }
    // 3. skipped part numbers
    m_skippedPartNumbers.Clear();
    if (UxKncHandle h = itf->RecOpen(job.Side == 0 ? 17 : 18, job.ModelName, "MACHINECONFIG.FEEDERSETUP", job.Side,
                                     job.ModelName)) {
        ForEachRecord(itf, h, [&] {
            const char* part = itf->RecGetValue(h, "PartNumber");
            if (BeginsWithOne(itf->RecGetValue(h, "Skip")) && part) m_skippedPartNumbers.Append(part);
        });
        itf->RecClose(h);
    }
    // 4. skipped placements among those ids
    int skipped = 0;
    UxKncHandle h = itf->RecOpen(9, "COORDINATE", PlacementSection(job, false).c_str(), job.Side, job.ModelName);
    if (!h) {
        ErrRec rec{Finding::SeqNoPlaceSection, 0};
        ComposeErrorReport(&rec, {});
    } else {
        if (itf->RecCount(h) <= 0) {
            ErrRec rec{Finding::SeqNoPlaceRecords, 0};
            ComposeErrorReport(&rec, {});
        }
        ForEachRecord(itf, h, [&] {
            if (!std::binary_search(ids.begin(), ids.end(), Number(itf->RecGetValue(h, "Id")))) return;
            const char* part = itf->RecGetValue(h, "PartNumber");
            bool skip = (!boards.empty() &&
                         std::find(boards.begin(), boards.end(), Number(itf->RecGetValue(h, "GSQBN"))) != boards.end()) ||
                        (part && m_skippedPartNumbers.Contains(part)) || BeginsWithOne(itf->RecGetValue(h, "GSQSS"));
            if (skip) ++skipped;
        });
        itf->RecClose(h);
    }
    m_skippedPartNumbers.FreeAll();
    return total - skipped;
}

namespace {

// Reads the records of a section of a block key through the job-data client;
// fn is called on each record with a reader of its items. False on a failure
// other than a section without records.
template <class Fn>
bool ForEachServerRecord(int32_t key, const char* section, ErrRec* err, Fn fn)
{
    int32_t data = 0, sec = 0;
    if (!KncJobLocalCreateData(key, &data, err)) return false;
    bool ok = KncJobLocalOpenSection(data, section, &sec, err) != 0;
    if (ok) {
        auto item = [&](const char* name, char* buf, uint32_t size) {
            uint32_t n = size;
            int32_t type = 0;
            ErrRec e;
            buf[0] = '\0';
            if (KncJobLocalGetItemValue(data, sec, name, buf, &n, &type, &e)) buf[size - 1] = '\0';
            else buf[0] = '\0';
            return static_cast<const char*>(buf);
        };
        for (int method = 1;; method = 3) {
            ErrRec move;
            if (!KncJobLocalMoveRecord(data, sec, method, 1, &move)) {
                uint32_t st = move.ErrCode & 0xFFu;
                if (st != 0xCD && st != 0xCE) {
                    *err = move;
                    ok = false;
                }
                break;
            }
            fn(item);
        }
        ErrRec close;
        KncJobLocalCloseSection(data, sec, &close);
    }
    ErrRec close;
    KncJobLocalCloseData(data, &close);
    return ok;
}

// A failed access that says the block is not there (no such block or item).
bool BlockMissing(const ErrRec& err)
{
    const uint32_t st = err.ErrCode & 0xFFu;
    return st == 0xC1 || st == 0x61;
}

}  // namespace

int CDataCheckEngine::CountNotSkippedServer(const CheckJobInfo& job)
{
    ErrRec err;
    int32_t file = 0;
    const bool grouped = job.GroupFlag != 0;
    if (!KncJobOpen(0, 2, 1, job.JobName, job.Revision, grouped ? 2 : 1, grouped ? job.GroupName : nullptr, &file,
                    &err)) {
        ReportJobApiFailure();
        return kCountFailed;
    }
    const std::string placements = PlacementSection(job, true);
    const int kind = job.Side == 0 ? 17 : 18;
    int result = 0;
    bool failed = false;
    int32_t total = 0, filter = 0;
    if (!KncJobCountBlockFilter(file, 9, "Coordinate", placements.c_str(), "ID", "0", 5, nullptr, nullptr, 0, 0,
                                &total, &filter, &err)) {
        // A job without placements places none, as the host counts it.
        failed = !BlockMissing(err);
        total = 0;
    } else {
        ErrRec freeErr;
        KncJobFreeFilterId(file, filter, &freeErr);
    }
    std::vector<long> boards;
    m_skippedPartNumbers.Clear();
    char buf[64];
    if (!failed && total > 0) {
        // skipped boards
        int32_t key = 0;
        if (KncJobReadBlock(file, 8, "BOARD", "BOARD.BOARD", &key, &err)) {
            failed = !ForEachServerRecord(key, "BOARD", &err, [&](auto item) {
                if (BeginsWithOne(item("BoardSkip", buf, sizeof buf))) boards.push_back(Number(item("NO", buf, sizeof buf)));
            });
        }
        // skipped part numbers
        int32_t count = 0;
        if (!failed && KncJobCountBlockFilter(file, kind, job.ModelName, "MACHINECONFIG.FEEDERSETUP", "Skip", "1", 1,
                                              nullptr, nullptr, 0, 0, &count, &filter, &err)) {
            if (count > 0 && KncJobReadBlockFilterId(file, filter, &key, &err))
                failed = !ForEachServerRecord(key, "FEEDERSETUP", &err, [&](auto item) {
                    const char* part = item("PartNumber", buf, sizeof buf);
                    if (*part) m_skippedPartNumbers.Append(part);
                });
            ErrRec freeErr;
            KncJobFreeFilterId(file, filter, &freeErr);
        }
        // skipped placements of the joined records
        std::string joined = std::string(job.Side == 0 ? "COORDINATE.TOP" : "COORDINATE.BOTTOM") + ".PLACEMENT";
        int32_t skipped = 0;
        if (!failed && !KncJobCountBlockConnect(file, 9, "Coordinate", placements.c_str(), "ID", 9, "COORDINATE",
                                                joined.c_str(), "ID", &count, &filter, &err)) {
            if (BlockMissing(err)) {
                ErrRec rec{Finding::SeqNoPlaceSection, 0};
                ComposeErrorReport(&rec, {});
            } else {
                failed = true;
            }
        } else if (!failed) {
            if (KncJobReadBlockFilterId(file, filter, &key, &err))
                failed = !ForEachServerRecord(key, "PLACEMENT", &err, [&](auto item) {
                    const char* part = item("PartNumber", buf, sizeof buf);
                    std::string partNumber = part;
                    bool skip = (!boards.empty() && std::find(boards.begin(), boards.end(),
                                                              Number(item("GSQBN", buf, sizeof buf))) != boards.end()) ||
                                (!partNumber.empty() && m_skippedPartNumbers.Contains(partNumber)) ||
                                BeginsWithOne(item("GSQSS", buf, sizeof buf));
                    if (skip) ++skipped;
                });
            else
                failed = true;
            ErrRec freeErr;
            KncJobFreeFilterId(file, filter, &freeErr);
        }
        result = total - skipped;
    }
    m_skippedPartNumbers.FreeAll();
    ErrRec closeErr;
    KncJobClose(file, &closeErr);
    if (failed) {
        ReportJobApiFailure();
        return kCountFailed;
    }
    return result;
}

void CDataCheckEngine::PriCountNotSkippedPlaceSeq(const CheckJobInfo* entries, const int32_t* indices, int count,
                                                  bool severalLanes, bool firstOnly)
{
    ChkTrace("PriCountNotSkippedPlaceSeq Start");
    const bool list = m_jobMask != 0;
    bool reported = false;
    for (int k = 0; k < count && indices[k] >= 0; ++k) {
        const int area = list ? indices[k] : (k == 0 ? 0 : 1);
        const CheckJobInfo& job = entries[indices[k]];
        SetContext(job);
        int notSkipped = job.SourceKind == 1 ? CountNotSkippedHost(job)
                         : job.SourceKind == 2 ? CountNotSkippedServer(job)
                                               : 0;
        // A count that failed has been reported; it compares with nothing.
        if (notSkipped == kCountFailed || notSkipped == m_laneTotals[area]) continue;
        ++m_runErrors;
        if (firstOnly && reported) continue;
        reported = true;
        if (!m_interface) continue;
        std::snprintf(m_lineBuffer, kLineSize, "Error : %08X", ENGINE_COUNT_MISMATCH);
        m_interface->MsgError(m_lineBuffer);
        if (severalLanes) {
            char lane[16];
            std::snprintf(lane, sizeof lane, "%ld", static_cast<long>(indices[k] + 1));
            PrintTextWith(kTextLane, lane);
        }
        PrintText(kTextAllocation);
        PrintText(kTextOptimisation);
    }
    ChkTrace("PriCountNotSkippedPlaceSeq End");
}
