// libFuzzer target: the element geometry of a part shape. The bytes make a
// small element table (job data) and a header; every geometry operation runs
// on it: outline operations, overlap tests, lead rows, device centres, the
// lead validation and the lead recognition set-up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CVaDRamAlloc.h"
#include "VaGeometry.h"
#include "VaLeadOverlap.h"
#include "VaLeadRows.h"
#include "VaRecords.h"
#include "fcChuckBlobCPL.h"
#include "fcDeviceCentre.h"

namespace {

// Cursor over the fuzz input. Once the input is used up, Byte answers 0, so every later field is
// still filled, just with zeros.
struct Bytes {
    const uint8_t* p;
    size_t n;
    // Little-endian: the bytes 01 02 03 04 give 0x04030201.
    int32_t Word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    uint8_t Byte()
    {
        if (!n) return 0;
        --n;
        return *p++;
    }
    // Mostly a small value, sometimes any word.
    int32_t Small(int32_t scale)
    {
        // The byte 0xFF escapes to a full word. Any other byte is sign-extended and scaled: 0x80
        // with scale 100 gives -12800, 0xFE gives -200. This path therefore never yields -1 times
        // scale.
        const uint8_t b = Byte();
        if (b == 0xFF) return Word();
        return static_cast<int32_t>(static_cast<int8_t>(b)) * scale;
    }
};

const int32_t kSides[] = {0, 90000, 180000, 270000};
const int32_t kTypes[] = {19, 70, 75, 100, 123, 128, 135, 140, 145, 147, 152, 157, 253};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    const uint8_t head = in.Byte();
    // With the high bit clear, head is at most 127 and head % 13 can reach every entry of kTypes.
    // With it set, the type is a raw word.
    const int32_t type = (head & 0x80) ? in.Word() : kTypes[head % (sizeof kTypes / sizeof kTypes[0])];
    const int32_t bodyX = in.Small(100), bodyY = in.Small(100);
    const int16_t mode = static_cast<int16_t>(in.Byte() % 5);
    // Builds zero to eight element rows.
    const int rows = in.Byte() % 9;
    std::vector<VaElement> t;
    for (int i = 0; i < rows; ++i) {
        VaElement e;
        const uint8_t s = in.Byte();
        // Bytes below 200 choose one of the four kSides values; bytes 200 to 255 take a raw word
        // instead.
        e.sideAngle = s < 200 ? kSides[s % 4] : in.Word();
        e.leadCount = in.Small(1);
        e.kindCode = in.Byte() % 40;
        e.checkArea = in.Small(1);
        const uint8_t f = in.Byte();
        // Bytes below 200 keep only bits 0, 1 and 7, so most rows carry a flag word built from
        // those bits.
        e.flagWord = f < 200 ? (f & 0x83) : in.Word();
        e.leadWidth = in.Small(10);
        e.leadLength = in.Small(10);
        e.posX = in.Small(100);
        e.posY = in.Small(100);
        e.leadPitch = in.Small(20);
        e.widthTolerance = in.Small(5);
        e.lengthTolerance = in.Small(5);
        t.push_back(e);
    }
    const uint32_t n = static_cast<uint32_t>(t.size());
    // The outline is built once. Every operation below reads the same outline, except the
    // centre-offset calls, which get copies.
    const VaOutline o = VaMakeOutline(t.data(), n, type, bodyX, bodyY, mode);

    double d = 0;
    GetOutlineCornerDistance(&o, in.Small(10), in.Small(10), &d);
    int16_t m = 0;
    Get3DCAcqModeOf(&o, &m);
    int32_t x = in.Small(100), y = in.Small(100);
    // x and y are in-out values that carry from one call to the next, through the centre offsets
    // below.
    Get3DCNModeOf(&o, &x, &y, &m);
    Get3DCLCOffsetOf(&o, &x, &y);
    // Each copy differs only in visionType, so the centre offset is tried once for each of these
    // four types.
    for (int32_t ball : {135, 147, 75, 19}) {
        VaOutline b = o;
        b.visionType = ball;
        GetDeviceCentreOffset(&b, &x, &y);
    }
    for (int mode2 = 0; mode2 < 3; ++mode2) ExpandDevice(&o, mode2);
    CountDeviceLeads(&o);

    // The overlap checks work on the raw element table, not on the outline, and the margin check
    // runs with both values of its last argument.
    VaCheckLeadRowCollision(t.data(), n, type, bodyX, bodyY);
    VaCheckLeadMarginOverlap(t.data(), n, 0);
    VaCheckLeadMarginOverlap(t.data(), n, 1);
    VaFindLeadOverlap(t.data(), n);

    fcLeadData lead;
    lead.visionType = type;
    lead.bodyX = bodyX;
    lead.bodyY = bodyY;
    lead.elementCount = static_cast<int32_t>(n);
    // Both tolerances go into slots 1 and 2 of the five-slot tolerance entry, and the other slots
    // are 0.
    for (const VaElement& e : t)
        lead.elements.push_back({e.sideAngle, e.leadCount, e.kindCode, e.checkArea, e.flagWord, e.leadWidth,
                                 e.leadLength, e.posX, e.posY, e.leadPitch,
                                 {0, e.widthTolerance, e.lengthTolerance, 0, 0}});
    fcChuckBlobCPL cpl(&lead);
    cpl.Compute();
    fcLeadSetup setup;
    fcBuildLeadSetup(lead, 0.038, &setup);  // without the validation
    return 0;
}
