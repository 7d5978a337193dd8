// NC data of a block reply, as arbitrary bytes: parsed into local data, then
// every section opened, every record walked and every item or column read.
// Nothing is read outside the data or the local data area; the local data
// closes again whatever it held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzCmm.h"
#include "JobApi.h"
#include "KdmClient.h"
#include "MGRfunc.h"
#include "MGRfuncEx.h"
#include "zep/ByteOrder.h"
#include "zep/Platform.h"
#include "zep/TrsTrace.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;

// Answers an open with a data id and every other request with the input as
// block data.
int Exchange(uint32_t, MsgBlock* request, uint32_t, MsgBlock** reply, ErrRec* err)
{
    const uint8_t command = request->pst_data[48];
    ErrRec e;
    CMM_RelMem(request, &e);
    std::string r(57, '\0');
    r[33] = 0x43;
    if (command == 0x11) {
        r += std::string("\x98\x04\x00\x00\x00\x01\x00\x00\x00", 9);
    } else {
        r += '\xA1';
        for (int i = 0; i < 4; ++i) r += static_cast<char>(g_size >> (8 * i));
        r.append(reinterpret_cast<const char*>(g_data), g_size);
    }
    zep::PutLe32(reinterpret_cast<uint8_t*>(r.data()) + 53, static_cast<uint32_t>(r.size() - 57));
    const uint32_t count = static_cast<uint32_t>((r.size() + 4095) / 4096);
    if (!CMM_GetMem(0, 2, count, reply, &e)) {
        ErrSet(err, e.ErrCode);
        return 0;
    }
    size_t at = 0;
    for (MsgBlock* b = *reply; b; b = b->pst_next) {
        b->pst_data = b->Data();
        const size_t n = r.size() - at < 4096 ? r.size() - at : 4096;
        std::memcpy(b->pst_data, r.data() + at, n);
        b->us_size = static_cast<uint16_t>(n);
        at += n;
    }
    return 1;
}

void Quiet(const char*) {}

int32_t g_file = 0;

bool Start()
{
    PlatformSetVariant(kPlatformChecker);
    TRS_Init();
    if (!FuzzCmmStart()) return false;
    KDMAPI_Init(1);
    kdm::SetExchangeForTest(&Exchange);
    kdm::SetErrorSinkForTest(&Quiet);
    ErrRec err;
    return KDMAPI_MgrOpen(1, 0, 2, 1, "JOB", "1", 1, "", 3, &g_file, &err) == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started) std::abort();
    if (size > 512 * 1024) return 0;
    g_data = data;
    g_size = size;
    ErrRec err;
    int32_t key = 0, local = 0;
    if (!KDMAPI_MgrReadBlock(1, g_file, 5, "B", "", &key, &err)) std::abort();
    if (!KDMAPI_CreateNcData(1, key, &local, &err)) return 0;
    const uint32_t sections = KdmLocalSectionCount();
    for (uint32_t i = 1; i <= sections; ++i) {
        const std::string path = KdmLocalSectionPath(static_cast<int32_t>(i));
        int32_t sec = 0;
        if (!KDMAPI_OpenNcSection(1, local, path.c_str(), &sec, &err)) continue;
        for (int method = 1, guard = 0; guard < 100000; method = 3, ++guard) {
            for (const std::string& name : KdmLocalSectionNames(sec)) {
                char buf[64];
                uint32_t n = sizeof buf;
                int32_t type = 0;
                KDMAPI_GetNcItemValue(1, local, sec, name.c_str(), buf, &n, &type, &err);
            }
            if (!KDMAPI_MoveNcRecord(1, local, sec, method, 1, &err)) break;
        }
        if (!KDMAPI_CloseNcSection(1, local, sec, &err)) std::abort();
    }
    if (!KDMAPI_CloseNcData(1, local, &err)) std::abort();
    if (KdmLocalBytesUsed() != 0) std::abort();
    return 0;
}
