// The remote file service of base information and the base trace-file writer,
// called as BIR_Task calls them, on a private drive root.
#include "BaseFixture.h"

#include "Bir.h"
#include "FileIf.h"
#include "zep/ByteOrder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each word goes in little-endian order, then the text with no ending zero.
Bytes Words(std::initializer_list<uint32_t> words, const std::string& text = {})
{
    Bytes b;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}
// As Words, with a zero ending the name.
Bytes Named(std::initializer_list<uint32_t> words, const std::string& name)
{
    Bytes b = Words(words, name);
    b.push_back(0);
    return b;
}
// The two 128-byte name fields of a rename.
Bytes Fields(const std::string& from, const std::string& to)
{
    // The fields start zeroed, so a name shorter than 128 bytes ends with a zero; a name of
    // exactly 128 bytes fills its field without one.
    Bytes b(256, 0);
    std::copy(from.begin(), from.end(), b.begin());
    std::copy(to.begin(), to.end(), b.begin() + 128);
    return b;
}

// result is the error code left after the call; Word reads a little-endian word at the offset, or
// 0xDEAD when the reply is too short.
struct Reply {
    uint32_t result;
    Bytes data;
    uint32_t Word(uint32_t at) const { return data.size() >= at + 4 ? zep::GetLe32(data.data() + at) : 0xDEAD; }
};

class BirFileTest : public BaseTest {
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        // The file interface and the open-file table are reset so handles are numbered from 1
        // again.
        ASSERT_EQ(1, File_IF_Init(nullptr));
        BIR_FileReset();
        reply_.resize(BIR_BUFFER);
    }
    void TearDown() override
    {
        const Bytes owners[] = {Words({7}), Words({8}), Words({9})};
        // 0x200B closes everything each owner holds, so no open file carries into the next test.
        for (const Bytes& o : owners) Do(0x200B, o);
        BIRB_SetChunkStepForTest(nullptr);
        BaseTest::TearDown();
    }
    Reply Do(uint32_t command, const Bytes& data)
    {
        // The record starts at 0x6100, the value every successful call below leaves, so a call
        // that sets no error reads as 0x6100.
        ErrRec err{0x6100, 0};
        uint32_t n = 0;
        BIR_FileCommand(command, data.data(), static_cast<uint32_t>(data.size()), reply_.data(), &n, &err);
        return {err.ErrCode, Bytes(reply_.begin(), reply_.begin() + n)};
    }
    // The open data is owner, mode, then the name; the reply's word 0 is the handle (0 on failure)
    // and word 4 the file size.
    Reply Open(uint32_t owner, uint32_t mode, const std::string& name) { return Do(0x2004, Named({owner, mode}, name)); }
    Bytes reply_;
};

}  // namespace

TEST_F(BirFileTest, OpenWriteReadSeekClose)
{
    std::filesystem::create_directories(OnC("x"));
    // Mode 1 creates the missing file: handle 1, size 0.
    Reply r = Open(7, 1, "x/y");
    ASSERT_EQ(0x6100u, r.result);
    EXPECT_EQ(1u, r.Word(0));
    EXPECT_EQ(0u, r.Word(4));
    EXPECT_TRUE(std::filesystem::exists(OnC("x/y")));
    // A write carries owner, handle and length before the bytes; owner 8 can't write or seek on
    // owner 7's handle.
    EXPECT_EQ(0x6100u, Do(0x2008, Words({7, 1, 5}, "hello")).result);
    EXPECT_EQ(8u, Do(0x2008, Words({8, 1, 5}, "hello")).result);
    EXPECT_EQ(0x1234u, Do(0x2006, Words({8, 1, 0})).result);
    // A length of 10 with only 5 bytes sent is refused with 15; a length of 0 is accepted.
    EXPECT_EQ(15u, Do(0x2008, Words({7, 1, 10}, "short")).result);
    EXPECT_EQ(0x6100u, Do(0x2008, Words({7, 1, 0})).result);
    EXPECT_EQ(0x6100u, Do(0x2005, Words({7, 1})).result);
    // The handle is gone after the first close, so a second close fails.
    EXPECT_EQ(0x1234u, Do(0x2005, Words({7, 1})).result);
    EXPECT_EQ("hello", Read(OnC("x/y")));

    // Two read opens, then a write or an append open is refused.
    r = Open(7, 0, "x/y");
    EXPECT_EQ(1u, r.Word(0));
    EXPECT_EQ(5u, r.Word(4));
    // Read opens stack, the "C:/" form naming the same file; a write or an append open of a file
    // open for reading gets 6 and handle 0.
    EXPECT_EQ(2u, Open(9, 0, "C:/x/y").Word(0));
    r = Open(7, 1, "x/y");
    EXPECT_EQ(6u, r.result);
    EXPECT_EQ(0u, r.Word(0));
    EXPECT_EQ(6u, Open(7, 2, "x/y").result);
    r = Do(0x200D, Words({7, 1}));
    EXPECT_EQ(0x6100u, r.result);
    // 0x200D reports the size of handle 1, which is 5; handle 2 belongs to owner 9.
    EXPECT_EQ(5u, r.Word(0));
    EXPECT_EQ(0x1234u, Do(0x200D, Words({7, 2})).result);

    r = Do(0x2007, Words({7, 1, 3}));
    EXPECT_EQ(0x6100u, r.result);
    EXPECT_EQ(Bytes({'h', 'e', 'l'}), r.data);
    // A count past the end returns only the two bytes left, and at the end the result is 0 with no
    // data.
    EXPECT_EQ(Bytes({'l', 'o'}), Do(0x2007, Words({7, 1, 1000000})).data);
    r = Do(0x2007, Words({7, 1, 10}));
    EXPECT_EQ(0u, r.result);
    EXPECT_TRUE(r.data.empty());
    EXPECT_EQ(0x6100u, Do(0x2006, Words({7, 1, 1})).result);
    EXPECT_EQ(Bytes({'e', 'l'}), Do(0x2007, Words({7, 1, 2})).data);
    // Handle 33 is outside the table.
    EXPECT_EQ(0x1234u, Do(0x2007, Words({7, 33, 2})).result);

    // Missing files: a read open fails, an append open makes it with size 0.
    r = Open(7, 0, "x/none");
    EXPECT_EQ(0x1234u, r.result);
    EXPECT_EQ(0u, r.Word(0));
    r = Open(7, 2, "x/new");
    EXPECT_EQ(0x6100u, r.result);
    EXPECT_EQ(3u, r.Word(0));
    EXPECT_EQ(0u, r.Word(4));
    // A folder that does not exist makes a write open fail with 7.
    EXPECT_EQ(7u, Open(7, 1, "nofolder/f").result);

    // 0x200B closes what one owner holds.
    EXPECT_EQ(0x6100u, Do(0x200B, Words({7})).result);
    EXPECT_EQ(0x1234u, Do(0x2007, Words({7, 1, 1})).result);
    // Owner 7's handle is closed but owner 9's handle 2 still reads.
    EXPECT_EQ(0x6100u, Do(0x2007, Words({9, 2, 1})).result);
}

TEST_F(BirFileTest, TableOfThirtyTwo)
{
    Write(OnC("f"), "x");
    // Handles run from 1 to BIR_FILES; one more open fails with handle 0.
    for (uint32_t i = 1; i <= BIR_FILES; ++i) ASSERT_EQ(i, Open(7, 0, "f").Word(0));
    Reply r = Open(7, 0, "f");
    EXPECT_EQ(0x5678u, r.result);
    EXPECT_EQ(0u, r.Word(0));
}

TEST_F(BirFileTest, RenameAndRemove)
{
    Write(OnC("a"), "1");
    Write(OnC("b"), "2");
    // Renaming a missing file gives 4, onto an existing file 6; the "C:/" form of the target is
    // accepted.
    EXPECT_EQ(4u, Do(0x2009, Fields("none", "c")).result);
    EXPECT_EQ(6u, Do(0x2009, Fields("a", "b")).result);
    EXPECT_EQ(0x6100u, Do(0x2009, Fields("a", "C:/c")).result);
    EXPECT_EQ("1", Read(OnC("c")));
    // A field without its zero is cut at 127 characters.
    const std::string longName = "C:/" + std::string(125, 'n');
    EXPECT_EQ(0x6100u, Do(0x2009, Fields("c", longName)).result);
    // "C:/" plus 125 letters fills the 128-byte field; cut to 127 characters it leaves 124
    // letters.
    EXPECT_TRUE(std::filesystem::exists(OnC(std::string(124, 'n'))));
    EXPECT_EQ(0x6100u, Do(0x200A, Named({}, "b")).result);
    // A second remove of the same name finds nothing and gives 4.
    EXPECT_EQ(4u, Do(0x200A, Named({}, "b")).result);
}

TEST_F(BirFileTest, NamesNeverLeaveDriveC)
{
    const std::filesystem::path outside = root_ / "outside";
    std::filesystem::create_directories(outside);
    Write(outside / "secret", "s");
    std::filesystem::create_directories(OnC("ins"));
    std::filesystem::create_symlink(outside, OnC("out"));
    std::filesystem::create_symlink(outside / "secret", OnC("ins/link"));
    std::filesystem::create_symlink(outside / "nothing", OnC("ins/dangling"));
    Write(OnC("ins/ok"), "k");
    // Parent steps with either slash, other drives, links inside C that lead out, a dangling link,
    // a 128-byte name, a colon after the drive and a two-letter prefix.
    const std::string refused[] = {
        "../secret", "C:/../outside/secret", "ins/../../outside/secret", "ins\\..\\..\\x", "D:/x", "E:x",
        "out/secret", "ins/link", "ins/dangling", std::string(128, 'n'), "C:/ins/ok:x", "ab/x",
    };
    for (const std::string& name : refused) {
        EXPECT_EQ(0x1234u, Open(7, 0, name).result) << name;
        EXPECT_EQ(7u, Open(7, 1, name).result) << name;
        EXPECT_EQ(7u, Open(7, 2, name).result) << name;
        EXPECT_EQ(4u, Do(0x200A, Named({}, name)).result) << name;
        // Only names within BIR_PATH_MAX are also tried as rename targets.
        if (name.size() <= BIR_PATH_MAX) {
            EXPECT_EQ(4u, Do(0x2009, Fields("ins/ok", name)).result) << name;
        }
    }
    // The file outside is unchanged, and the dangling link's target was never made.
    EXPECT_EQ("s", Read(outside / "secret"));
    EXPECT_FALSE(std::filesystem::exists(outside / "nothing"));
    // A:/ and C:/ names are used as they are; a name with no zero ends at the data.
    EXPECT_EQ(0x6100u, Open(7, 0, "A:/ins/ok").result);
    EXPECT_EQ(0x6100u, Open(7, 0, "c:/ins/ok").result);
    // Without a zero the name ends at the data's end; with no name at all the open fails.
    EXPECT_EQ(0x6100u, Do(0x2004, Words({7, 0}, "ins/ok")).result);
    EXPECT_EQ(0x1234u, Do(0x2004, Words({7, 0})).result);
    char path[256];
    ASSERT_TRUE(BIR_FilePath("x/y", path, sizeof path));
    EXPECT_STREQ("C:/x/y", path);
}

TEST_F(BirFileTest, BaseLogAtMostOnceInTenSeconds)
{
    OSSleep(2, nullptr, 0);  // a time of 0 reads as never saved
    // The first save counts; the second, two seconds later, is skipped and the count stays 1.
    EXPECT_EQ(0x6100u, Do(0x200C, Words({1})).result);
    EXPECT_EQ(1u, BIR_BaseLogSaves());
    OSSleep(2, nullptr, 0);
    EXPECT_EQ(0x6100u, Do(0x200C, Words({1})).result);
    EXPECT_EQ(1u, BIR_BaseLogSaves());
    EXPECT_EQ(0, BIR_BaseLogGuard(0, "p"));
}

namespace {

// (address, size) of each chunk-step call, in order.
std::vector<std::pair<uint32_t, uint32_t>> g_chunks;

}  // namespace

TEST_F(BirFileTest, TraceFileWriter)
{
    ErrRec err;
    const std::string longPath(128, 'p');
    // Without an error record the writer fails at once.
    EXPECT_EQ(0, BIRB_WriteTraceFile("f", 0x1000, 10, nullptr));
    const struct {
        const char* path;
        uint32_t address, size, code;
    } refusals[] = {
        {nullptr, 0x1000, 10, 0x619C}, {"f", 0, 10, 0x619C},          {"", 0x1000, 10, 0x6197},
        {longPath.c_str(), 0x1000, 10, 0x6197}, {"f", 0x1000, 0, 0x6198}, {"f", 0x1000, 0x80000000u, 0x6198},
        {"f", 0x1000, 10, 0x619D},  // lock 179 not made yet
    };
    for (const auto& c : refusals) {
        // Each refusal leaves its code in err: a null path or address 0, an empty or 128-byte
        // path, a size of 0 or 0x80000000, and the missing lock.
        EXPECT_EQ(0, BIRB_WriteTraceFile(c.path, c.address, c.size, &err));
        EXPECT_EQ(c.code, err.ErrCode) << (c.path ? c.path : "null");
    }
    // BIRB_Init makes the lock, so the calls below get past the lock check.
    ASSERT_EQ(1, BIRB_Init(nullptr));
    // The empty step writes nothing: the writer ends.
    EXPECT_EQ(1, BIRB_WriteTraceFile("f", 0x1000, 10, &err));
    EXPECT_EQ(0u, err.ErrCode);
    g_chunks.clear();
    BIRB_SetChunkStepForTest([](const char*, uint32_t a, uint32_t s, uint32_t* w, ErrRec*) {
        g_chunks.push_back({a, s});
        *w = s < 4 ? s : 4;
        return 1;
    });
    EXPECT_EQ(1, BIRB_WriteTraceFile("f", 0x1000, 10, &err));
    // The step writes at most 4 bytes per call, so 10 bytes take three calls, each given the
    // remaining size at the next address: 10, 6, then 2.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x1000, 10}, {0x1004, 6}, {0x1008, 2}}), g_chunks);
    BIRB_SetChunkStepForTest([](const char*, uint32_t, uint32_t, uint32_t*, ErrRec* e) {
        ErrSet(e, 0x6199);
        return 0;
    });
    EXPECT_EQ(0, BIRB_WriteTraceFile("f", 0x1000, 10, &err));
    // A failing step ends the writer with its own code passed out.
    EXPECT_EQ(0x6199u, err.ErrCode);
    // The lock was given back each time.
    BIRB_SetChunkStepForTest(nullptr);
    // This call can only take the lock if the failed call released it.
    EXPECT_EQ(1, BIRB_WriteTraceFile("f", 0x1000, 10, &err));
}
