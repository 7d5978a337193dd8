// Comparison of the placements the modules took over with the placements of
// the job that are not skipped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BDataCheckIF.h"
#include "CDataCheckEngine.h"
#include "ChkTrace.h"

namespace {

enum : unsigned { kTextLane = 2785, kTextAllocation = 2786, kTextOptimisation = 2787 };

std::string PlacementSection(const CheckJobInfo& job, bool withModel)
{
    std::string s = job.Side == 0 ? "COORDINATE.TOP." : "COORDINATE.BOTTOM.";
    if (withModel) s += std::string(job.ModelName) + ".";
    return s + "PLACEMENT";
}

bool BeginsWithOne(const char* text) { return text && text[0] == '1'; }

long Number(const char* text) { return text ? std::strtol(text, nullptr, 10) : 0; }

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
        ErrRec rec{0x5C06, 0};
        ComposeErrorReport(&rec, {});
    } else {
        if (itf->RecCount(h) <= 0) {
            ErrRec rec{0x5C07, 0};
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

// Job-server jobs are counted through the job-data manager of the base link,
// which does not run yet; a run from the job server ends at the base start.
int CDataCheckEngine::CountNotSkippedServer(const CheckJobInfo&) { return 0; }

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
        if (notSkipped == m_laneTotals[area]) continue;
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
