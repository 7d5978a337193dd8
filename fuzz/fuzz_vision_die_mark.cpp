// libFuzzer target: the die, TVR and mark vision readers in host mode over
// arbitrary item texts (the input split at zero bytes; every item name of
// the three blocks gets one text, "-" a missing item). Lead groups,
// acquisition positions and both TVR template texts are read into arrays of
// exactly the counts given and into larger ones; the mark template goes on
// into the polygon shape test; then the four vision objects read it all.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CVaDieInfo.h"
#include "CVaMarkInfo.h"
#include "CVaTVRInfo.h"
#include "VaArchiveDieTvr.h"
#include "VaFuzzItems.h"
#include "VaArchiveMark.h"
#include "VaJobAccess.h"
#include "VaPolygonMark.h"

namespace {

// g_texts is replaced for every input. g_names is built once and kept for all runs, and the item
// reader looks up paths through both.
std::vector<std::string> g_texts;
std::vector<std::string> g_names;

// The host item reader ignores its first two arguments and answers by the item path alone.
const char* ReadItem(int, const char*, const char* path) { return VaFuzzItemText(g_texts, g_names, path); }

void Names()
{
    // The guard stops the three blocks' item names from being appended again on every run, which
    // would fill the list with duplicates.
    if (!g_names.empty()) return;
    for (const VaArchiveBlock* b : {&VaDieBlock(), &VaTvrBlock(), &VaMarkBlock()})
        for (const VaItemRow& row : b->items) g_names.push_back(row.name);
}

void Die(BVaArchiveDieInfo& r, uint32_t extra)
{
    ErrRec rec;
    int32_t v = 0;
    // Reads value slots 0 to 59. Results and errors are ignored, and the one ErrRec is reused for
    // every call of this pass.
    for (int slot = 0; slot < 60; ++slot) r.GetValue(slot, &v, &rec);
    r.GetLeadCheckArea(&rec);
    r.GetLeadPitchLimit(&rec);
    // The counts start at 0, so a failed count read leaves 0 and the arrays below are then sized
    // by "more" alone.
    uint32_t elements = 0, positions = 0;
    r.GetElementNum(&elements, &rec);
    r.GetImageAcqPosInfoNum(&positions, &rec);
    r.GetModelNum(&rec);
    uint32_t models[6] = {};
    r.GetLModelNum(&models[0], &rec);
    r.GetRectModelNum(&models[1], &rec);
    r.GetPolyModelNum(&models[2], &rec);
    r.GetPolyPointNum(&models[3], &rec);
    r.GetArcModelNum(&models[4], &rec);
    r.GetBumpModelNum(&models[5], &rec);
    r.GetTemplateLineNum(&rec);
    uint32_t h = 0, a = 0, c = 0;
    r.GetHeaderLineNum(&h, &rec);
    r.GetPosLineNum(&a, &rec);
    r.GetChkLineNum(&c, &rec);
    // The first pass uses the exact counts and the second adds extra (0 to 7). When extra is 0 the
    // second pass repeats the first.
    for (uint32_t more : {0u, extra}) {
        std::vector<VaElement> e(elements + more);
        r.GetLeadGroups(e.data(), static_cast<uint32_t>(e.size()), &rec);
        std::vector<VaAcqPos> p(positions + more);
        r.GetImageAcqPosInfo(p.data(), static_cast<uint32_t>(p.size()), &rec);
        std::vector<VaLModel> l(models[0] + more);
        r.GetModels(VA_LIST_LEL, l.data(), static_cast<uint32_t>(l.size()), nullptr, 0, &rec);
        std::vector<VaPolyModel> poly(models[2] + more);
        r.GetModels(VA_LIST_POLYPOS, poly.data(), static_cast<uint32_t>(poly.size()), nullptr, 0, &rec);
        std::vector<VaPolyPoint> pt(models[3] + more);
        // The polygon-point read gets the polygon models read just before in the same pass,
        // together with their count.
        r.GetModels(VA_LIST_POLYPOINT, pt.data(), static_cast<uint32_t>(pt.size()), poly.data(),
                    static_cast<uint32_t>(poly.size()), &rec);
        std::vector<VaBumpModel> b(models[5] + more);
        r.GetModels(VA_LIST_BUMP, b.data(), static_cast<uint32_t>(b.size()), nullptr, 0, &rec);
        VaTemplateData t;
        // The header count goes in only as a number, h + more. Only the align and inspect lines
        // get arrays sized to match.
        t.alignLines.resize(a + more);
        t.inspectLines.resize(c + more);
        r.GetDieTemplateLines(&t, h + more, a + more, c + more, &rec);
    }
}

void Tvr(BVaArchiveTVRInfo& r, uint32_t extra)
{
    ErrRec rec;
    int32_t v = 0;
    // The TVR reader is asked for 64 value slots, where the die reader gets 60 and the mark reader
    // 13.
    for (int slot = 0; slot < 64; ++slot) r.GetValue(slot, &v, &rec);
    r.GetTemplateLineNum(&rec);
    r.GetDirMarkTempLineNum(&rec);
    uint32_t h = 0, a = 0, c = 0, dh = 0, da = 0, dc = 0;
    r.GetHeaderLineNum(&h, &rec);
    r.GetPosLineNum(&a, &rec);
    r.GetChkLineNum(&c, &rec);
    r.GetDirMarkHeaderLineNum(&dh, &rec);
    r.GetDirMarkPosLineNum(&da, &rec);
    r.GetDirMarkChkLineNum(&dc, &rec);
    for (uint32_t more : {0u, extra}) {
        VaTemplateData t;
        t.alignLines.resize(a + more);
        t.inspectLines.resize(c + more);
        r.GetTvrTemplateLines(&t, h + more, a + more, c + more, &rec);
        VaTemplateData d;
        d.alignLines.resize(da + more);
        d.inspectLines.resize(dc + more);
        r.GetTvrDirMarkTemplateLines(&d, dh + more, da + more, dc + more, &rec);
    }
}

void Mark(BVaArchiveMarkInfo& r, uint32_t extra)
{
    ErrRec rec;
    int32_t v = 0;
    int read = 0;
    for (int slot = 0; slot < 13; ++slot) r.GetValue(slot, &v, &rec);
    // GetSizeD reuses v for its value and sets read.
    r.GetSizeD(&v, &read, &rec);
    r.GetTemplateLineNum(&rec);
    uint32_t h = 0, a = 0, c = 0;
    r.GetHeaderLineNum(&h, &rec);
    r.GetPosLineNum(&a, &rec);
    r.GetChkLineNum(&c, &rec);
    for (uint32_t more : {0u, extra}) {
        VaTemplateData t;
        t.alignLines.resize(a);
        t.inspectLines.resize(c);
        r.GetMarkTemplateLines(&t, h + more, a + more, c + more, &rec);
        // The shape test is given the template text read in the same pass.
        CheckPolygonMarkShape(t);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input is skipped, because the next step reads data[0].
    if (size == 0) return 0;
    Names();
    // For example, a first byte of 0x0B gives 11 % 8 = 3 extra entries. The first byte also stays
    // part of the item texts.
    const uint32_t extra = data[0] % 8;
    g_texts = VaFuzzTexts(data, size);

    // The reader and the source are set before any vision object is built, so the constructors
    // already read through ReadItem.
    SetVaHostItemReader(&ReadItem);
    SetVaArchiveSource(1);
    ErrRec rec;
    int result = 0;
    {
        // Each block is scoped so its plain and override objects are destroyed before the next
        // block. Both objects share rec and result.
        CVaArchiveDieInfo g("S", 1, &rec, &result);
        Die(g, extra);
        CVaArchiveDieInfoOverride o("S", 1, "OVR", &rec, &result);
        Die(o, extra);
    }
    {
        CVaArchiveTVRInfo g("S", 1, &rec, &result);
        Tvr(g, extra);
        CVaArchiveTVRInfoOverride o("S", 1, "OVR", &rec, &result);
        Tvr(o, extra);
    }
    {
        CVaArchiveMarkInfo g("M", 1, &rec, &result);
        Mark(g, extra);
        CVaArchiveMarkInfoOverride o("M", 1, "OVR", &rec, &result);
        Mark(o, extra);
    }
    {
        // Zeroed output slots for the die object, two of them arrays of five.
        int32_t shutter = 0, colour = 0, pattern = 0, partial = 0, count = 0, first[5] = {}, second[5] = {};
        CVaDieInfo die(1, "S", "OVR", &shutter, &colour, &pattern, 1, &partial, &count, first, second, &rec, &result);
        CVaTVRInfo tvr(1, "S", "OVR", 1, &rec, &result);
        CVaTVRDirInfo dir(1, "S", "OVR", &rec, &result);
        CVaMarkInfo mark(1, "M", "OVR", &rec, &result);
        // The answer is discarded.
        mark.IsValidPolygonMark();
    }
    return 0;
}
