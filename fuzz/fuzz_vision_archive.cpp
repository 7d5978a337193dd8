// libFuzzer target: the part-shape vision readers in host mode over arbitrary
// item texts. The input is split at zero bytes into texts; every item of the
// block gets one of them (single values and multi-line lists alike). Both
// readers are asked every count, then every list into arrays of exactly that
// count and into larger ones; then the part vision data load the shape by
// name and judge it. The sanitizers watch every buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CVaArchivePartInfo.h"
#include "CVaArchivePartInfoOverride.h"
#include "CVaPartInfo.h"
#include "VaFuzzItems.h"
#include "VaJobAccess.h"
#include "VaPartShapeBlock.h"

namespace {

// Holds the texts of the current input; ReadItem hands them out, so they are replaced before any
// reader object is built.
std::vector<std::string> g_texts;

// Every item of the block, in block order.
const std::vector<std::string>& Names()
{
    // Built once on first use; this order is the key by which every item is matched to a text.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const VaItemRow& row : VaPartShapeBlock().items) n.push_back(row.name);
        return n;
    }();
    return names;
}

// Ignores the first two arguments and answers by item path alone, from the current input's texts
// and the block's item names.
const char* ReadItem(int, const char*, const char* path) { return VaFuzzItemText(g_texts, Names(), path); }

template <class T>
std::vector<T> Records(uint32_t count)
{
    // Elements are value-initialised; a count of zero gives an empty vector, so the readers may
    // then be handed a null pointer with size 0.
    return std::vector<T>(count);
}

template <class Reader>
void Exercise(Reader& r, uint32_t extra)
{
    ErrRec rec;
    int32_t v = 0;
    using Get = int (BVaArchivePartInfo::*)(int32_t*, ErrRec*);
    // The pointers are to members of BVaArchivePartInfo, so this one table serves both reader
    // classes passed in as r.
    static const Get kValues[] = {
        &BVaArchivePartInfo::GetSelectLighting,     &BVaArchivePartInfo::GetSelectShutterSpeed,
        &BVaArchivePartInfo::GetVisionType,         &BVaArchivePartInfo::GetBodySizeX,
        &BVaArchivePartInfo::GetPickupX,            &BVaArchivePartInfo::GetBacklightX,
        &BVaArchivePartInfo::GetCoplanarity3DShutterSp, &BVaArchivePartInfo::GetCoplanarity3DCheckPoint,
        &BVaArchivePartInfo::GetPinCheckX1,         &BVaArchivePartInfo::GetPinCheckAlg,
        &BVaArchivePartInfo::GetExposureTime,       &BVaArchivePartInfo::Get2DDoCheck,
        &BVaArchivePartInfo::GetEnhancedMode,       &BVaArchivePartInfo::GetVisionOffsetX,
    };
    // Results are ignored here: each getter only has to read its item without a fault.
    for (Get g : kValues) (r.*g)(&v, &rec);
    r.GetLeadCheckArea(&rec);
    r.GetLeadPitchLimit(&rec);
    Va2DCodeArea area;
    r.Get2DUpperLeftX(&area, &rec);
    r.Get2DCameraShutterSpeed(&area, &rec);
    char* text = nullptr;
    r.GetVisionSequence(&text, &rec);

    // Counts start at zero, so a getter that fails leaves its arrays below empty.
    uint32_t elements = 0, bright = 0, images = 0, leads = 0, specials = 0;
    r.GetElementNum(&elements, &rec);
    r.GetBrightCheckNum(&bright, &rec);
    r.GetBodyImageNum(&images, &rec);
    r.GetSpecialLeadNum(&specials, &rec);
    r.GetSpecialElementNum(&leads, &rec);
    r.GetModelNum(&rec);
    uint32_t models[6] = {};
    r.GetLmodelNum(&models[0], &rec);
    r.GetRectmodelNum(&models[1], &rec);
    r.GetPolymodelNum(&models[2], &rec);
    r.GetPolyPointNum(&models[3], &rec);
    r.GetArcmodelNum(&models[4], &rec);
    r.GetBumpmodelNum(&models[5], &rec);

    // Each list is read twice, first into arrays of exactly the reported count and then into
    // arrays `extra` longer; with count 3 and extra 5 the arrays hold 3 and then 8 entries, and
    // with extra 0 the same pass simply repeats.
    for (uint32_t more : {0u, extra}) {
        auto e = Records<VaElement>(elements + more);
        r.GetElementInfo(e.data(), static_cast<uint32_t>(e.size()), &rec);
        r.GetElementInfoEx(e.data(), static_cast<uint32_t>(e.size()), &rec);
        auto b = Records<VaBrightArea>(bright + more);
        r.GetBrightCheckInfo(b.data(), static_cast<uint32_t>(b.size()), &rec);
        VaBodyImage image;
        r.GetBodyImageInfo(&image, images + more, static_cast<int32_t>(more % 10), &rec);
        auto sl = Records<VaSpecialLead>(specials + more);
        uint32_t n = static_cast<uint32_t>(sl.size());
        // These readers take the capacity through a pointer, so n is set again from each array's
        // size before the call.
        r.GetSpecialLeadInfo(sl.data(), &n, 0, &rec);
        auto se = Records<VaSpecialElement>(leads + more);
        n = static_cast<uint32_t>(se.size());
        r.GetSpecialElementInfo(se.data(), &n, 9, &rec);
        auto l = Records<VaLModel>(models[0] + more);
        r.GetLmodelInfo(l.data(), static_cast<uint32_t>(l.size()), &rec);
        auto q = Records<VaRectModel>(models[1] + more);
        r.GetRectmodelInfo(q.data(), static_cast<uint32_t>(q.size()), &rec);
        auto p = Records<VaPolyModel>(models[2] + more);
        r.GetPolymodelInfo(p.data(), static_cast<uint32_t>(p.size()), &rec);
        auto pt = Records<VaPolyPoint>(models[3] + more);
        // The point reader gets the polygon array and the point array, each with its own size, and
        // the two counts can disagree.
        r.GetPolyPointInfo(p.data(), static_cast<uint32_t>(p.size()), pt.data(), static_cast<uint32_t>(pt.size()),
                           &rec);
        auto a = Records<VaArcModel>(models[4] + more);
        r.GetArcmodelInfo(a.data(), static_cast<uint32_t>(a.size()), &rec);
        auto u = Records<VaBumpModel>(models[5] + more);
        r.GetBumpmodelInfo(u.data(), static_cast<uint32_t>(u.size()), &rec);
    }

    r.GetTemplateLineNum(&rec);
    uint32_t h = 0, al = 0, in = 0;
    r.GetHeaderLineNum(&h, &rec);
    r.GetPosLineNum(&al, &rec);
    r.GetChkLineNum(&in, &rec);
    for (uint32_t more : {0u, extra}) {
        VaTemplateData t;
        // The align and inspect lines are sized before the call; the header count is passed only
        // as a number.
        t.alignLines.resize(al + more);
        t.inspectLines.resize(in + more);
        r.GetTemplateInfo(&t, h + more, al + more, in + more, &rec);
    }

    char* editor = nullptr;
    r.GetCoplanarity3DEditor(&editor, &rec);
    // The don't-inspect list is read only when an editor text came back, into an array of exactly
    // the count returned for it.
    if (editor) {
        uint32_t n = 0;
        r.GetCoplaDontInspNum(editor, &n, &rec);
        auto c = Records<VaCompactElement>(n);
        r.GetCoplaDontInspInfo(n, editor, c.data(), &rec);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte also gives the extra array length, 0 to 7.
    const uint32_t extra = data[0] % 8;
    g_texts = VaFuzzTexts(data, size);

    // The item reader and the archive source are installed before any reader over "SHAPE" is
    // built.
    SetVaHostItemReader(&ReadItem);
    SetVaArchiveSource(1);
    ErrRec rec;
    int result = 0;
    {
        // Each reader sits in its own scope, so it is destroyed before the next one is built over
        // the same items.
        CVaArchivePartInfo generic("SHAPE", 1, &rec, &result);
        Exercise(generic, extra);
    }
    {
        CVaArchivePartInfoOverride over("SHAPE", 1, "OVR", &rec, &result);
        Exercise(over, extra);
    }
    {
        // The part vision data over the same items: both passes, the
        // conversion, the checks by vision type and the part size.
        CVaPartInfo part;
        int32_t shutter = 0, lighting = 0;
        // The shutter and lighting outputs are not checked; only the load and the checks that
        // follow it are exercised.
        part.LoadPartShape(1, "SHAPE", "OVR", -1, -1, &shutter, &lighting, &rec, &result);
        uint32_t x = 0, y = 0;
        part.GetPartSize(&x, &y);
        part.Check3DCVisionType("SHAPE", &rec);
    }
    return 0;
}
