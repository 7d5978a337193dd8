// File-service requests (0x2004 to 0x200D) in a temporary drive root, made
// afresh for each input, beside a folder that a link on the drive points to:
// replies fit the buffer, results are the service's codes, and nothing outside
// the drive is made or changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Bir.h"
#include "FileIf.h"
#include "zep/KlOsInterface.h"
#include "zep/Platform.h"

namespace {

std::filesystem::path g_root, g_outside;
uint8_t g_reply[BIR_BUFFER];

// The drive as every input finds it: a folder and a link to the folder
// outside; whatever an input made on it before is gone.
void MakeDrive()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root / "c", ec);
    if (ec || !std::filesystem::create_directories(g_root / "c" / "d", ec)) std::abort();
    std::filesystem::create_symlink(g_outside, g_root / "c" / "out", ec);
    if (ec) std::abort();
}

void SetUp()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "zep-fuzz-files-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const std::filesystem::path root = tmpl;
    g_root = root;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    });
    g_outside = root / "outside";
    std::filesystem::create_directories(g_outside);
    MakeDrive();
    setenv("ZEP_DRIVE_ROOT", root.c_str(), 1);
    PlatformSetVariant(kPlatformBase);
    OSInitialize(nullptr, 0);
    if (!File_IF_Init(nullptr)) std::abort();
}

bool Known(uint32_t code)
{
    switch (code) {
    case 0x6100: case 0x1234: case 0x5678: case 0: case 0x20: case 4: case 6: case 7: case 8: case 12: case 15:
        return true;
    default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = (SetUp(), true);
    (void)once;
    // Requests: command (1 byte), length (2 bytes), data.
    size_t at = 0;
    while (at + 3 <= size) {
        const uint32_t command = 0x2004 + data[at] % 10;
        const uint32_t n = static_cast<uint32_t>(data[at + 1] | (data[at + 2] << 8));
        at += 3;
        const uint32_t take = static_cast<uint32_t>(std::min<size_t>(n, size - at));
        ErrRec err{0x6100, 0};
        uint32_t replyLength = 0;
        BIR_FileCommand(command, data + at, take, g_reply, &replyLength, &err);
        at += take;
        if (replyLength > BIR_BUFFER || !Known(err.ErrCode)) std::abort();
    }
    if (!std::filesystem::is_empty(g_outside)) std::abort();
    BIR_FileReset();
    MakeDrive();
    return 0;
}
