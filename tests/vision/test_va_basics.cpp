// Job-data access, message numbers, the vision pool and the text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BVaAlloc.h"
#include "CVaDRamAlloc.h"
#include "CVaErrorBuffer.h"
#include "CheckerReset.h"
#include "VaArchiveTables.h"
#include "VaPartShapeBlock.h"
#include "VaText.h"
#include "VisionFixture.h"

using vatest::VisionTest;

// ---- Job-data access -----------------------------------------------------------

TEST_F(VisionTest, HostItemPathIsSlotTextPointAndItem)
{
    // Put files the item in the host block S1 and also under the server path
    // "GENERIC.INFORMATION.BODY"; only host mode is used here.
    Put("S1", "GENERIC", ".INFORMATION.BODY", "PTPSZBX", "1.5");
    // Selects block kind 5, S1, under sub-block GENERIC for the host reads that follow.
    VaJobSetPartShapeBlock(5, "GENERIC", "S1");
    int32_t section = 0;
    ErrRec e;
    // In host mode the block key is -1 and slot 0 gives section handle -1. The slot text is the
    // path with "PARTSHAPE." put in front.
    ASSERT_EQ(1, VaJobLocalOpenSection(-1, "GENERIC.INFORMATION.BODY", &section, &e, 1, 0));
    EXPECT_EQ(-1, section);
    EXPECT_STREQ("PARTSHAPE.GENERIC.INFORMATION.BODY", VaJobSlotText(0));
    char buffer[16];
    uint32_t size = sizeof buffer;
    // size goes in as the buffer size and comes back as the text length, 3 for "1.5".
    ASSERT_EQ(1, VaJobLocalGetItemValue(-1, section, "PTPSZBX", buffer, &size, nullptr, &e, 1, 0));
    EXPECT_STREQ("1.5", buffer);
    EXPECT_EQ(3u, size);
    ASSERT_EQ(1, VaJobLocalCloseSection(-1, section, &e, 1, 0));
    // Closing the section empties its slot.
    EXPECT_STREQ("", VaJobSlotText(0));
}

TEST_F(VisionTest, HostValueAsLongAsTheBufferAsksForMore)
{
    Put("S1", "GENERIC", ".INFORMATION.BODY", "PTPSZBX", "12345");
    VaJobSetPartShapeBlock(5, "GENERIC", "S1");
    int32_t section = 0;
    ErrRec e;
    VaJobLocalOpenSection(-1, "GENERIC.INFORMATION.BODY", &section, &e, 1, 0);
    char buffer[8] = "xxxxxxx";
    uint32_t size = 5;
    // A size of 5 cannot hold "12345" and its terminator, so the call fails with code 145 and
    // leaves size and buffer untouched. A size of 6 succeeds.
    EXPECT_EQ(0, VaJobLocalGetItemValue(-1, section, "PTPSZBX", buffer, &size, nullptr, &e, 1, 0));
    EXPECT_EQ(145u, e.ErrCode);
    EXPECT_EQ(5u, size);
    EXPECT_STREQ("xxxxxxx", buffer);
    size = 6;
    EXPECT_EQ(1, VaJobLocalGetItemValue(-1, section, "PTPSZBX", buffer, &size, nullptr, &e, 1, 0));
    EXPECT_STREQ("12345", buffer);
}

TEST_F(VisionTest, HostMissingItemKeepsSubCodeAndBuffer)
{
    Put("S1", "GENERIC", ".INFORMATION.BODY", "PTPSZBX", "1");
    VaJobSetPartShapeBlock(5, "GENERIC", "S1");
    int32_t section = 0;
    ErrRec e;
    VaJobLocalOpenSection(-1, "GENERIC.INFORMATION.BODY", &section, &e, 1, 0);
    e.SubErrCode = 77;
    char buffer[8] = "keep";
    uint32_t size = sizeof buffer;
    // A missing item fails with code 97 but keeps the caller's sub-code and buffer.
    EXPECT_EQ(0, VaJobLocalGetItemValue(-1, section, "PTPSZBY", buffer, &size, nullptr, &e, 1, 0));
    EXPECT_EQ(97u, e.ErrCode);
    EXPECT_EQ(77u, e.SubErrCode);
    EXPECT_STREQ("keep", buffer);
}

TEST_F(VisionTest, KeyOrHandleZeroDoesNothing)
{
    ErrRec e{5, 6};
    int32_t out = 42;
    char buffer[4] = "abc";
    uint32_t size = 4;
    // A zero key or handle answers 1 and touches nothing: out, buffer, size and the record all
    // keep their values.
    EXPECT_EQ(1, VaJobReadBlock(0, 5, "S1", "PARTSHAPE.GENERIC", &out, &e));
    EXPECT_EQ(1, VaJobLocalCreateData(0, &out, &e));
    EXPECT_EQ(1, VaJobLocalOpenSection(0, "GENERIC.X", &out, &e, 1, 0));
    EXPECT_EQ(1, VaJobLocalGetItemValue(0, -1, "A", buffer, &size, nullptr, &e, 1, 0));
    EXPECT_EQ(1, VaJobLocalGetItemValue(-1, 0, "A", buffer, &size, nullptr, &e, 1, 0));
    EXPECT_EQ(1, VaJobLocalCloseSection(-1, 0, &e, 1, 0));
    EXPECT_EQ(42, out);
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(4u, size);
    EXPECT_EQ(5u, e.ErrCode);
}

TEST_F(VisionTest, OnlySourceTwoIsTheJobServer)
{
    // Sources 0, 1 and 3 act as host mode and give key -1.
    for (int source : {0, 1, 3}) {
        SetVaArchiveSource(source);
        int32_t key = 0;
        ErrRec e;
        EXPECT_EQ(1, VaJobReadBlock(1, 5, "S1", "PARTSHAPE.GENERIC", &key, &e)) << source;
        EXPECT_EQ(-1, key);
    }
    SetVaArchiveSource(2);  // the job-data client, not started here
    int32_t key = 0;
    ErrRec e;
    // With source 2 and no client running, the read fails with 0x6E92.
    EXPECT_EQ(0, VaJobReadBlock(1, 5, "S1", "PARTSHAPE.GENERIC", &key, &e));
    EXPECT_EQ(0x6E92u, e.ErrCode);
}

TEST_F(VisionTest, JobSourceSwitchReachesTheVisionAccess)
{
    // The hook ties SetVaJobSource to SetVaArchiveSource, so VaJobSourceKind sees each switch.
    GetJobAccessHooks().setVaArchiveSource = &SetVaArchiveSource;
    SetVaJobSource(JOB_SOURCE_SERVER);
    EXPECT_EQ(JOB_SOURCE_SERVER, VaJobSourceKind());
    SetVaJobSource(JOB_SOURCE_HOST);
    EXPECT_EQ(JOB_SOURCE_HOST, VaJobSourceKind());
}

TEST_F(VisionTest, LongNamesStayWithinTheirLimits)
{
    const std::string longKey(700, 'K');
    const std::string longName(300, 'N');
    VaJobSetPartShapeBlock(5, longKey.c_str(), longName.c_str());
    // The block name is cut to 127 characters and the sub name to 511.
    EXPECT_EQ(127u, std::strlen(VaJobBlockName()));
    EXPECT_EQ(511u, std::strlen(VaJobSubName()));
    int32_t section = 0;
    ErrRec e;
    // Slot 11 gives handle -12, that is -(slot+1), just as slot 0 gave -1. The slot text is also
    // capped at 511 characters.
    VaJobLocalOpenSection(-1, (longKey + ".A.B").c_str(), &section, &e, 1, 11);
    EXPECT_EQ(511u, std::strlen(VaJobSlotText(11)));
    EXPECT_EQ(-12, section);
}

// ---- Message numbers and the pool ---------------------------------------------

TEST(VaErrorTest, MessageNumbers)
{
    struct Case {
        uint32_t code, err, sub, afterCopy;
    };
    const Case cases[] = {
        {0x10060077, 0xDA77, 0, 0xDA77},
        {0x10010041, 0xD441, 0, 0xD441},
        {0x10000002, 0xD402, 0, 0xD402},
        {0x20001023, 0xD523, 1, 0xD523},
        {0x30004005, 0xD605, 4, 0xD605},
        {0x50000001, 0xD4FF, 99, 0xD4FF},
    };
    for (const Case& c : cases) {
        ErrRec e{0, 99};
        // SetErrorCode maps each message number to an ErrCode and a sub-code. The last kind falls
        // back to 0xD4FF and leaves the sub-code at 99.
        CVaErrorBuffer::SetErrorCode(c.code, &e);
        EXPECT_EQ(c.err, e.ErrCode) << std::hex << c.code;
        EXPECT_EQ(c.sub, e.SubErrCode) << std::hex << c.code;
        ErrRec v{0, 99};
        // SetVaError writes the mapped code into both ErrCode and SubErrCode.
        SetVaError(c.code, &v);
        EXPECT_EQ(c.afterCopy, v.ErrCode);
        EXPECT_EQ(c.afterCopy, v.SubErrCode);
    }
    int ok = 1;
    // Here GetInstance returns null and writes 0 to ok.
    EXPECT_EQ(nullptr, CVaErrorBuffer::GetInstance(&ok, nullptr));
    EXPECT_EQ(0, ok);
    EXPECT_EQ(1, ReturnTrue("m_pcAlloc->DeletePool Start\n"));
}

TEST(VaPoolTest, CreateAllocDelete)
{
    // Resetting both before and after lets the singleton start and end without a pool.
    ZepCheckerReset();
    CVaDRamAlloc* pool = CVaDRamAlloc::GetInstance();
    ASSERT_NE(nullptr, pool);
    EXPECT_EQ(pool, CVaDRamAlloc::GetInstance());
    EXPECT_EQ(0xFFFF0u, pool->PoolSize());
    // Before CreatePool, Alloc gives null. CreatePool with a null record answers 0 and leaves the
    // pool number at -1.
    EXPECT_EQ(nullptr, pool->Alloc(16));
    EXPECT_EQ(0, pool->CreatePool(nullptr));
    EXPECT_EQ(-1, pool->PoolNumber());
    ErrRec e;
    ASSERT_EQ(1, pool->CreatePool(&e));
    const int16_t number = pool->PoolNumber();
    EXPECT_GE(number, 0);
    // A second CreatePool answers 1 and keeps the same pool number.
    EXPECT_EQ(1, pool->CreatePool(&e));
    EXPECT_EQ(number, pool->PoolNumber());
    void* block = pool->Alloc(64);
    ASSERT_NE(nullptr, block);
    pool->Free(block);
    // Free accepts null.
    pool->Free(nullptr);
    // DeletePool with null answers 0 and keeps the pool. With a flag it deletes the pool and sets
    // the number to -1, and deleting again still answers 1.
    EXPECT_EQ(0, pool->DeletePool(nullptr));
    EXPECT_EQ(number, pool->PoolNumber());
    int flag = 1;
    EXPECT_EQ(1, pool->DeletePool(&flag));
    EXPECT_EQ(-1, pool->PoolNumber());
    EXPECT_EQ(1, pool->DeletePool(&flag));
    EXPECT_EQ(1, pool->CreatePool(&e));
    EXPECT_GE(pool->PoolNumber(), 0);
    ZepCheckerReset();
}

// ---- Text helpers ----------------------------------------------------------------

TEST(VaTextTest, Numbers)
{
    // Prefixes choose the base: "0x" is hex and a leading 0 is octal. Leading spaces and trailing
    // junk are ignored, negative or overflowing text gives 4294967295, and "0x" alone or null
    // gives 0.
    EXPECT_EQ(16u, VaTextToU("0x10"));
    EXPECT_EQ(8u, VaTextToU("010"));
    EXPECT_EQ(12u, VaTextToU(" 12abc"));
    EXPECT_EQ(4294967295u, VaTextToU("-1"));
    EXPECT_EQ(4294967295u, VaTextToU("99999999999"));
    EXPECT_EQ(0u, VaTextToU("0x"));
    EXPECT_EQ(0u, VaTextToU(nullptr));
    // Signed values clamp to the int32 limits, and a sign may come before a hex prefix: "-0x1A" is
    // -26.
    EXPECT_EQ(INT32_MAX, VaTextToS("99999999999"));
    EXPECT_EQ(INT32_MIN, VaTextToS("-99999999999"));
    EXPECT_EQ(-2147483647 - 1, VaTextToS("-2147483648"));
    EXPECT_EQ(-26, VaTextToS("-0x1A"));
    EXPECT_DOUBLE_EQ(-1.5e3, VaTextToD("  -1.5e3x"));
    EXPECT_DOUBLE_EQ(0.0, VaTextToD("abc"));
    // Values beyond int32 in either direction give INT32_MIN. In-range values truncate toward
    // zero, so -2.9 gives -2.
    EXPECT_EQ(INT32_MIN, VaTruncate(3e9));
    EXPECT_EQ(INT32_MIN, VaTruncate(-3e9));
    EXPECT_EQ(-2, VaTruncate(-2.9));
    EXPECT_EQ(INT32_MIN, MmToMicrons("1e30"));
}

TEST(VaTextTest, MillimetresToMicrons)
{
    // kSkip marks a case whose MmToMicronsNonNeg result is not checked.
    constexpr int32_t kSkip = INT32_MAX;
    struct Case {
        const char* text;
        int32_t um, um10, nonNeg10, nonNeg;
    };
    const Case cases[] = {
        {"1.2346", 1235, 1230, 1230, 1235},
        {"-1.2346", -1235, -1230, -1220, -1234},
        {"0.0015", 2, 0, 0, 2},
        {"-0.0015", -2, 0, 0, kSkip},
        {"12.3456", 12346, 12350, 12350, 12346},
        {"0.1234", 123, 120, 120, 123},
        {"-0.1234", -123, -120, -110, -122},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.um, MmToMicrons(c.text)) << c.text;
        EXPECT_EQ(c.um10, MmToMicrons10(c.text)) << c.text;
        EXPECT_EQ(c.nonNeg10, MmToMicrons10NonNeg(c.text)) << c.text;
        if (c.nonNeg != kSkip) {
            EXPECT_EQ(c.nonNeg, MmToMicronsNonNeg(c.text)) << c.text;
        }
    }
    // Null text gives 0.
    EXPECT_EQ(0, MmToMicrons(nullptr));
}

TEST(VaTextTest, FlagCodes)
{
    // P, A and S add 4, 2 and 1 when written in that order, so PAS is 7. AP and lowercase "on"
    // give 0, ON gives 1, NOT gives 32, and empty text gives 0.
    const std::pair<const char*, int32_t> cases[] = {{"PA", 6}, {"AP", 0}, {"on", 0}, {"ON", 1}, {"NOT", 32},
                                                     {"PAS", 7}, {"PS", 5}, {"P", 4}, {"AS", 3}, {"A", 2},
                                                     {"S", 1},  {"OFF", 0}, {"", 0}};
    for (const auto& [text, code] : cases) EXPECT_EQ(code, GetFlagCode(text)) << text;
}

TEST(VaTextTest, Base64)
{
    std::vector<uint8_t> out;
    int32_t count = -1;
    // Each full group of four characters gives three bytes, and padding cuts the count to 1 or 2.
    // A length that is not a multiple of four, three padding characters, or a character outside
    // the alphabet answers 0.
    ASSERT_EQ(1, DecodeBase64("QUJD", 4, out, &count));
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, std::memcmp(out.data(), "ABC", 3));
    ASSERT_EQ(1, DecodeBase64("QQ==", 4, out, &count));
    EXPECT_EQ(1, count);
    EXPECT_EQ('A', out[0]);
    ASSERT_EQ(1, DecodeBase64("QUI=", 4, out, &count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(0, DecodeBase64("QUJ", 3, out, &count));
    EXPECT_EQ(0, DecodeBase64("Q===", 4, out, &count));
    EXPECT_EQ(0, DecodeBase64("QU!D", 4, out, &count));
    // out is sized from the input length: (4*3+6)/4+2 = 6 bytes for a four-character input.
    EXPECT_GE(out.size(), (4u * 3 + 6) / 4 + 2);
}

TEST(VaTextTest, FieldsAndLines)
{
    // Quotes and surrounding spaces are stripped and an empty field between commas is kept. pos
    // ends at the string length, and a further call yields an empty field.
    const char* line = "\" a \",  b,,c";
    char field[VA_FIELD_SIZE];
    size_t pos = 0;
    std::vector<std::string> fields;
    for (int i = 0; i < 4; ++i) {
        GetNextField(line, field, &pos);
        fields.push_back(field);
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "", "c"}), fields);
    EXPECT_EQ(std::strlen(line), pos);
    GetNextField(line, field, &pos);
    EXPECT_STREQ("", field);

    const std::string longField = std::string(100, 'x') + ",y";
    pos = 0;
    GetNextField(longField.c_str(), field, &pos);
    // An over-long field is cut to 63 characters and the rest up to the comma is skipped, so the
    // next call yields "y".
    EXPECT_EQ(63u, std::strlen(field));
    GetNextField(longField.c_str(), field, &pos);
    EXPECT_STREQ("y", field);

    char text[32] = "a\r\n\r\nb";
    size_t length = std::strlen(text);
    uint32_t count = 0;
    // CountLines turns each CR into LF, appends a final LF and updates length; the count for this
    // text is 2.
    CountLines(&length, text, &count);
    EXPECT_EQ(2u, count);
    EXPECT_STREQ("a\n\n\n\nb\n", text);
    char two[16] = "a\nb";
    length = 3;
    CountLines(&length, two, &count);
    EXPECT_EQ(2u, count);
    // "a\nb" gains a final LF, so length grows from 3 to 4.
    EXPECT_EQ(4u, length);
    char line1[4];
    pos = 0;
    // Copies at most size-1 characters, "abc" in a four-byte buffer. It then skips the rest of the
    // line and the empty line after it, leaving pos at 8, before "z".
    GetNextLine("abcdef\n\nz", line1, sizeof line1, 9, &pos);
    EXPECT_STREQ("abc", line1);
    EXPECT_EQ(8u, pos);
}

TEST(VaTextTest, ColumnMapIgnoresCase)
{
    // Names are matched against the square list's keywords with case and spaces ignored. Unknown
    // names, misspellings and columns past the list give -1.
    SetColumnMap(VaListKeywordTables()[VA_LIST_SQUARE], "x, Y ,unknown,identifer");
    EXPECT_EQ(2, GetColumnId(0));
    EXPECT_EQ(3, GetColumnId(1));
    EXPECT_EQ(-1, GetColumnId(2));
    EXPECT_EQ(1, GetColumnId(3));
    EXPECT_EQ(-1, GetColumnId(4));
    EXPECT_EQ(-1, GetColumnId(32));
    ResetColumnMap();
}

// Every keyword table names each column once; stored fields lie within their record.
TEST(VaTextTest, KeywordTablesAreSound)
{
    // A size of 0 passes only if every column of that kind has negative value and status offsets.
    const size_t sizes[VA_LIST_KINDS] = {sizeof(VaLModel),     sizeof(VaRectModel),      sizeof(VaPolyModel),
                                         sizeof(VaPolyPoint),  sizeof(VaArcModel),       sizeof(VaBumpModel),
                                         sizeof(VaElement),    sizeof(VaElement),        sizeof(VaTemplateLine),
                                         sizeof(VaTemplateLine), sizeof(VaBrightArea),   0,
                                         0,                    sizeof(VaSpecialElement)};
    const auto tables = VaListKeywordTables();
    ASSERT_EQ(static_cast<size_t>(VA_LIST_KINDS), tables.size());
    for (int k = 0; k < VA_LIST_KINDS; ++k) {
        ASSERT_FALSE(tables[k].empty()) << k;
        ASSERT_LE(tables[k].size(), static_cast<size_t>(VA_MAX_COLUMNS));
        for (size_t i = 0; i < tables[k].size(); ++i) {
            const VaColumn& c = tables[k][i];
            for (size_t j = i + 1; j < tables[k].size(); ++j) EXPECT_STRNE(c.name, tables[k][j].name) << k;
            // Double columns take eight bytes and all others four; a negative offset means the
            // column is not stored.
            const size_t width = c.conv == VaConv::D ? sizeof(double) : sizeof(int32_t);
            if (c.value >= 0) {
                EXPECT_LE(c.value + width, sizes[k]) << k << " " << c.name;
            }
            if (c.status >= 0) {
                EXPECT_LE(c.status + sizeof(int16_t), sizes[k]) << k << " " << c.name;
            }
        }
    }
}

TEST(VaTextTest, DieAndTvrHeaderKeys)
{
    struct Case {
        const char* key;
        const char* value;
    };
    VaTemplateData t;
    auto apply = [&](const char* key, const char* value) {
        for (const VaHeaderKey& k : VaDieTvrHeaderKeys())
            if (std::strcmp(k.key, key) == 0) VaApplyHeaderKey(k, value, t);
    };
    // A gain of 300 or 0 gives 1.0, while 2.5 is kept.
    apply("GAIN", "300");
    EXPECT_DOUBLE_EQ(1.0, t.gain);
    apply("GAIN", "2.5");
    EXPECT_DOUBLE_EQ(2.5, t.gain);
    apply("GAIN", "0");
    EXPECT_DOUBLE_EQ(1.0, t.gain);
    // A brightness offset of -300 gives 0, while -12 is kept.
    apply("BRIGHTNESSOFS", "-300");
    EXPECT_EQ(0, t.brightnessOffset);
    apply("BRIGHTNESSOFS", "-12");
    EXPECT_EQ(-12, t.brightnessOffset);
    // UNIVF "PA" gives 7 here, whereas GetFlagCode gives 6 for the same text.
    apply("UNIVF", "PA");
    EXPECT_EQ(7, t.univf);
    // A negative find-fail count becomes 0; a negative start angle is kept.
    apply("FINDFAILCOUNT", "-1");
    EXPECT_EQ(0, t.findFailCount);
    apply("STARTA", "-45");
    EXPECT_EQ(-45, t.startAngle);
    // Part shapes: the gain is always 1.0 and there is no brightness offset.
    for (const VaHeaderKey& k : VaPartShapeHeaderKeys()) EXPECT_STRNE("BRIGHTNESSOFS", k.key);
}

// The part-shape block: unique item names, sections in range, every section
// used; getter rows with unique operations on items of the block.
TEST(VaTextTest, PartShapeTablesAreSound)
{
    const VaArchiveBlock& block = VaPartShapeBlock();
    // The table length must equal VA_PART_SHAPE_ITEMS.
    ASSERT_EQ(static_cast<size_t>(VA_PART_SHAPE_ITEMS), block.items.size());
    std::vector<int> perSection(block.sectionSuffixes.size(), 0);
    for (size_t i = 0; i < block.items.size(); ++i) {
        ASSERT_GE(block.items[i].section, 0);
        ASSERT_LT(static_cast<size_t>(block.items[i].section), perSection.size());
        // Counts the items in each section; every section must end up with at least one.
        ++perSection[block.items[i].section];
        for (size_t j = i + 1; j < block.items.size(); ++j) EXPECT_STRNE(block.items[i].name, block.items[j].name);
    }
    for (int n : perSection) EXPECT_GT(n, 0);
    // Enumerators index items by position, so the row at PTPVILCA must carry that name.
    EXPECT_STREQ("PTPVILCA", block.items[PTPVILCA].name);
    EXPECT_STREQ("2DLightingPattern", block.items[Item2DLightingPattern].name);
    std::vector<int> ops;
    for (const VaValueGetterRow& r : VaPartShapeValueRows()) ops.push_back(r.op);
    for (const Va2DCodeRow& r : VaPartShape2DCodeRows()) ops.push_back(r.op);
    std::sort(ops.begin(), ops.end());
    // After sorting, adjacent_find finding nothing means no op appears twice across the value and
    // 2D-code rows.
    EXPECT_EQ(ops.end(), std::adjacent_find(ops.begin(), ops.end()));
    // There are 51 ops in all, each between 1 and 84.
    EXPECT_EQ(51u, ops.size());
    for (int op : ops) {
        EXPECT_GE(op, 1);
        EXPECT_LE(op, 84);
    }
}
