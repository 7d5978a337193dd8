// Coplanarity editor text: the grammar in its fixed order, the
// record widths, the 39 range kinds and bad input.
#include "CoplaEditText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a text in the editor's form; every value in range by default.
struct TextBuilder {
    // Head keys in the order the parser demands. Each value lies inside its kind's range, so
    // ValidRec has no finding.
    std::vector<std::pair<std::string, std::string>> head = {
        {"ptp", "1"}, {"pch", "2"}, {"psx", "100"}, {"psy", "200"}, {"cex", "300"},
        {"cey", "400"}, {"cpx", "500"}, {"cpy", "600"}, {"cnx", "2"}, {"cny", "3"},
        {"csx", "7"}, {"csy", "8"}, {"lsp", "9"},
    };
    // One pair, one ab group and one cd group by default. Text derives the count keys cbn, ban and
    // bbn from each vector's size.
    std::vector<std::pair<std::string, std::string>> bxy = {{"10", "11"}};
    std::vector<std::vector<std::string>> ab = {{"21", "22", "23", "24"}};
    // xc and xd are 1 and 2, inside the 1..4 range that the rows for kinds 23 and 25 imply.
    std::vector<std::vector<std::string>> cd = {{"1", "32", "2", "34"}};
    // False leaves out the bbn key and its groups entirely, as ptp 2, 5 and 6 require.
    bool withBbn = true;
    // sx1/sx2 at ±50 and sy1/sy2 at ±100 are exactly half of psx 100 and psy 200, the limits that
    // SxAndSyWithinHalfOfPsxAndPsy probes.
    std::vector<std::pair<std::string, std::string>> tail = {
        {"cxy", "41"}, {"ccp", "42"}, {"tcd", "43"}, {"dlv", "44"}, {"lpw", "5"},
        {"agc", "4"}, {"sx1", "-50"}, {"sx2", "50"}, {"sy1", "-100"}, {"sy2", "100"},
        {"cbp", "47"}, {"cbz", "48"},
    };

    // Changes every matching head or tail entry. Count keys and list items are built by Text, so
    // they cannot be set here.
    void Set(const std::string& key, const std::string& value)
    {
        for (auto* list : {&head, &tail})
            for (auto& [k, v] : *list)
                if (k == key)
                    v = value;
    }

    // Example: the defaults give "PIF,ptp,1,pch,2,...,cbn,1,bx1,10,by1,11,ban,1,xa1,21,...", with
    // list keys numbered from 1.
    std::string Text() const
    {
        std::string t = "PIF";
        auto add = [&t](const std::string& k, const std::string& v) { t += "," + k + "," + v; };
        for (const auto& [k, v] : head)
            add(k, v);
        add("cbn", std::to_string(bxy.size()));
        for (std::size_t i = 0; i < bxy.size(); ++i) {
            add("bx" + std::to_string(i + 1), bxy[i].first);
            add("by" + std::to_string(i + 1), bxy[i].second);
        }
        add("ban", std::to_string(ab.size()));
        const char* abKeys[] = {"xa", "ya", "xb", "yb"};
        for (std::size_t i = 0; i < ab.size(); ++i)
            for (int k = 0; k < 4; ++k)
                add(abKeys[k] + std::to_string(i + 1), ab[i][k]);
        if (withBbn) {
            add("bbn", std::to_string(cd.size()));
            const char* cdKeys[] = {"xc", "yc", "xd", "yd"};
            for (std::size_t i = 0; i < cd.size(); ++i)
                for (int k = 0; k < 4; ++k)
                    add(cdKeys[k] + std::to_string(i + 1), cd[i][k]);
        }
        for (const auto& [k, v] : tail)
            add(k, v);
        return t;
    }
};

// ShapeNo is stored as shapeIndex + 1, so the default index 4 gives 5.
CoplanarityEditorRec Parsed(const std::string& text, int* result = nullptr, int shapeIndex = 4)
{
    CoplanarityEditorRec rec{};
    const int r = ParseCoplanarityEditorText(&rec, shapeIndex, text.c_str());
    if (result)
        *result = r;
    return rec;
}

struct Checked {
    int result;
    Finding::Code code;
    std::string value;
};

// Presets the code to 0xDEADBEEF and the text to "untouched", so a check that writes nothing can
// be told apart from one that reports.
Checked Check(const CoplanarityEditorRec& rec, int kind)
{
    Checked f{};
    char text[kCoplaValueTextSize];
    std::strcpy(text, "untouched");
    f.code = Finding::Carried(0xDEADBEEF);  // no finding has it
    f.result = CheckCoplanarityEditorRange(&rec, kind, &f.code, text);
    f.value = text;
    return f;
}

void ExpectNoFinding(const CoplanarityEditorRec& rec, int kind)
{
    const Checked f = Check(rec, kind);
    EXPECT_EQ(0, f.result) << "kind " << kind;
    EXPECT_EQ(0xDEADBEEFu, f.code) << "kind " << kind;
    EXPECT_EQ("untouched", f.value) << "kind " << kind;
}

void ExpectFinding(const CoplanarityEditorRec& rec, int kind, int result, uint32_t code,
                   const std::string& value)
{
    const Checked f = Check(rec, kind);
    EXPECT_EQ(result, f.result) << "kind " << kind;
    EXPECT_EQ(code, f.code) << "kind " << kind;
    EXPECT_EQ(value, f.value) << "kind " << kind;
}

// Fails the calling test through EXPECT if the default text ever stops parsing.
CoplanarityEditorRec ValidRec()
{
    int r = 0;
    CoplanarityEditorRec rec = Parsed(TextBuilder().Text(), &r);
    EXPECT_EQ(1, r);
    return rec;
}

}  // namespace

// ---- parsing -------------------------------------------------------------------

TEST(CoplaEditText, ParsesEveryFieldInOrder)
{
    int r = 0;
    const CoplanarityEditorRec rec = Parsed(TextBuilder().Text(), &r, 4);
    EXPECT_EQ(1, r);
    // Index 4 plus one gives 5.
    EXPECT_EQ(5, rec.ShapeNo);
    EXPECT_EQ(1, rec.ptp);
    EXPECT_EQ(2, rec.pch);
    EXPECT_EQ(100, rec.psx);
    EXPECT_EQ(200, rec.psy);
    EXPECT_EQ(300, rec.cex);
    EXPECT_EQ(400, rec.cey);
    EXPECT_EQ(500, rec.cpx);
    EXPECT_EQ(600, rec.cpy);
    EXPECT_EQ(2, rec.cnx);
    EXPECT_EQ(3, rec.cny);
    EXPECT_EQ(7, rec.csx);
    EXPECT_EQ(8, rec.csy);
    EXPECT_EQ(9, rec.lsp);
    EXPECT_EQ(1, rec.cbn);
    EXPECT_EQ(10, rec.bxy[0].bx);
    EXPECT_EQ(11, rec.bxy[0].by);
    EXPECT_EQ(1, rec.ban);
    EXPECT_EQ(21, rec.ab[0].xa);
    EXPECT_EQ(22, rec.ab[0].ya);
    EXPECT_EQ(23, rec.ab[0].xb);
    EXPECT_EQ(24, rec.ab[0].yb);
    EXPECT_EQ(1, rec.bbn);
    EXPECT_EQ(1, rec.cd[0].xc);
    EXPECT_EQ(32, rec.cd[0].yc);
    EXPECT_EQ(2, rec.cd[0].xd);
    EXPECT_EQ(34, rec.cd[0].yd);
    EXPECT_EQ(41, rec.cxy);
    EXPECT_EQ(42, rec.ccp);
    EXPECT_EQ(43, rec.tcd);
    EXPECT_EQ(44, rec.dlv);
    EXPECT_EQ(5, rec.lpw);
    EXPECT_EQ(4, rec.agc);
    EXPECT_EQ(-50, rec.sx1);
    EXPECT_EQ(50, rec.sx2);
    EXPECT_EQ(-100, rec.sy1);
    EXPECT_EQ(100, rec.sy2);
    EXPECT_EQ(47, rec.cbp);
    EXPECT_EQ(48, rec.cbz);
}

TEST(CoplaEditText, EmptyTextLeavesTheRecord)
{
    CoplanarityEditorRec rec{};
    rec.ShapeNo = 77;
    rec.psx = 1234;
    // Empty text, null, and a view starting with a zero byte all return 1 and leave every field as
    // it was.
    EXPECT_EQ(1, ParseCoplanarityEditorText(&rec, 3, ""));
    EXPECT_EQ(1, ParseCoplanarityEditorText(&rec, 3, static_cast<const char*>(nullptr)));
    EXPECT_EQ(1, ParseCoplanarityEditorText(&rec, 3, std::string_view("\0PIF", 4)));
    EXPECT_EQ(77, rec.ShapeNo);
    EXPECT_EQ(1234, rec.psx);
}

TEST(CoplaEditText, FirstTokenIsComparedExactly)
{
    std::string text = TextBuilder().Text();
    // Only the exact "PIF" is accepted. Lowercase fails, yet ShapeNo has already been set to 9 + 1
    // = 10.
    text.replace(0, 3, "pif");
    int r = 1;
    const CoplanarityEditorRec rec = Parsed(text, &r, 9);
    EXPECT_EQ(0, r);
    EXPECT_EQ(10, rec.ShapeNo);  // stored first
    EXPECT_EQ(0, rec.ptp);
    // A longer first token fails too, as do a text of only commas and "PIF" with no keys after it.
    EXPECT_EQ(0, Parsed("PIFX,ptp,1", &r).ptp);
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, Parsed(",,,", &r).ptp);
    EXPECT_EQ(0, r);
    Parsed("PIF", &r);
    EXPECT_EQ(0, r);
}

TEST(CoplaEditText, EmptyFieldsDoNotCount)
{
    std::string text = TextBuilder().Text();
    std::string spaced = ",,";
    // Every comma is turned into three and both ends are padded. Consecutive separators give no
    // empty tokens, so the parse still reaches cbz.
    for (char c : text)
        spaced += (c == ',') ? std::string(",,,") : std::string(1, c);
    spaced += ",,";
    int r = 0;
    const CoplanarityEditorRec rec = Parsed(spaced, &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(48, rec.cbz);
}

TEST(CoplaEditText, Ptp2SkipsTheCdGroups)
{
    TextBuilder b;
    // With ptp 2 the bbn group must be absent; bbn stays 0 and the tail follows the ab groups
    // directly.
    b.Set("ptp", "2");
    b.withBbn = false;
    int r = 0;
    CoplanarityEditorRec rec = Parsed(b.Text(), &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(0, rec.bbn);
    EXPECT_EQ(41, rec.cxy);
    EXPECT_EQ(48, rec.cbz);
    // A "bbn" key there makes the parse fail.
    b.withBbn = true;
    // With bbn present the parser expects cxy, finds bbn and stops, so cxy is never read.
    rec = Parsed(b.Text(), &r);
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, rec.bbn);
    EXPECT_EQ(0, rec.cxy);
    // ptp 3 and 4 need the groups as 1 does; 5 and 6 as 2.
    for (const char* ptp : {"3", "4"}) {
        b.Set("ptp", ptp);
        b.withBbn = true;
        Parsed(b.Text(), &r);
        EXPECT_EQ(1, r) << ptp;
        b.withBbn = false;
        Parsed(b.Text(), &r);
        EXPECT_EQ(0, r) << ptp;
    }
    // ptp 0 and 7 also parse without the group, like 2, 5 and 6.
    for (const char* ptp : {"0", "5", "6", "7"}) {
        b.Set("ptp", ptp);
        b.withBbn = false;
        Parsed(b.Text(), &r);
        EXPECT_EQ(1, r) << ptp;
    }
}

TEST(CoplaEditText, WrongKeyStopsWithTheRecordFilledSoFar)
{
    std::string text = TextBuilder().Text();
    const std::size_t at = text.find("psx");
    // The parse stops at the first mismatched key: fields before it keep their values and the rest
    // stay zero.
    text.replace(at, 3, "PSX");  // keys are case-sensitive
    int r = 1;
    const CoplanarityEditorRec rec = Parsed(text, &r);
    EXPECT_EQ(0, r);
    EXPECT_EQ(1, rec.ptp);
    EXPECT_EQ(2, rec.pch);
    EXPECT_EQ(0, rec.psx);
    EXPECT_EQ(0, rec.psy);
}

TEST(CoplaEditText, KeysOutOfOrderOrUnknownFail)
{
    TextBuilder b;
    // The order is fixed; swapping the last two keys stops the parse after sy2, leaving cbp at 0.
    std::swap(b.tail[10], b.tail[11]);  // "cbz" before "cbp"
    int r = 1;
    CoplanarityEditorRec rec = Parsed(b.Text(), &r);
    EXPECT_EQ(0, r);
    EXPECT_EQ(100, rec.sy2);
    EXPECT_EQ(0, rec.cbp);

    std::string text = TextBuilder().Text();
    // An unknown key before lsp stops the parse with csy set and lsp unset.
    text.insert(text.find(",lsp"), ",foo,1");
    rec = Parsed(text, &r);
    EXPECT_EQ(0, r);
    EXPECT_EQ(8, rec.csy);
    EXPECT_EQ(0, rec.lsp);

    // A list key with the wrong number.
    text = TextBuilder().Text();
    // List keys carry their 1-based index, so by2 where by1 is due fails after bx1 has been
    // stored.
    text.replace(text.find("by1"), 3, "by2");
    rec = Parsed(text, &r);
    EXPECT_EQ(0, r);
    EXPECT_EQ(10, rec.bxy[0].bx);
    EXPECT_EQ(0, rec.bxy[0].by);
}

TEST(CoplaEditText, MissingTokenFails)
{
    std::string text = TextBuilder().Text();
    int r = 1;
    // Without the last value.
    CoplanarityEditorRec rec = Parsed(text.substr(0, text.rfind(',')), &r);
    EXPECT_EQ(0, r);
    EXPECT_EQ(47, rec.cbp);
    EXPECT_EQ(0, rec.cbz);
    // A value may be any token, even a key name.
    text.replace(text.rfind(',') + 1, std::string::npos, "cbz");
    rec = Parsed(text, &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(0, rec.cbz);
}

TEST(CoplaEditText, TokensAfterTheLastKeyAreNotRead)
{
    int r = 0;
    // After cbz the parser stops reading, so trailing tokens cannot make it fail.
    const CoplanarityEditorRec rec = Parsed(TextBuilder().Text() + ",extra,1,2", &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(48, rec.cbz);
}

TEST(CoplaEditText, TwelvePairsAreAllStoredAndReported)
{
    TextBuilder b;
    b.bxy.clear();
    // All twelve pairs are stored even though cbn 12 is above the range; kind 14 reports result 2
    // with "12".
    for (int i = 1; i <= 12; ++i)
        b.bxy.push_back({std::to_string(i), std::to_string(100 + i)});
    int r = 0;
    const CoplanarityEditorRec rec = Parsed(b.Text(), &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(12, rec.cbn);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(i + 1, rec.bxy[i].bx);
        EXPECT_EQ(101 + i, rec.bxy[i].by);
    }
    ExpectFinding(rec, 14, 2, 0x596C, "12");
}

TEST(CoplaEditText, GroupsBeyondFiftyAreReadNotStored)
{
    TextBuilder b;
    // All head values set to 1 and no ab groups keep a text with 55 pairs within kCoplaTextMax.
    b.head = {{"ptp", "2"}, {"pch", "1"}, {"psx", "1"}, {"psy", "1"}, {"cex", "1"}, {"cey", "1"},
              {"cpx", "1"}, {"cpy", "1"}, {"cnx", "1"}, {"cny", "1"}, {"csx", "1"}, {"csy", "1"},
              {"lsp", "1"}};
    b.withBbn = false;
    b.bxy.clear();
    b.ab.clear();
    for (int i = 1; i <= 55; ++i)
        b.bxy.push_back({std::to_string(i), "1"});
    int r = 0;
    CoplanarityEditorRec rec = Parsed(b.Text(), &r);
    ASSERT_LE(b.Text().size(), kCoplaTextMax);
    EXPECT_EQ(1, r);
    // cbn keeps 55, but only bxy[0..49] hold values. Pairs 51 to 55 are read and passed over, so
    // the tail still parses.
    EXPECT_EQ(55, rec.cbn);
    EXPECT_EQ(50, rec.bxy[49].bx);
    EXPECT_EQ(48, rec.cbz);
    // Only the first 50 are checked.
    ExpectNoFinding(rec, 15);
    // Setting the 50th pair to 0 makes kind 15 report it, so the scan reaches index 49.
    rec.bxy[49].bx = 0;
    ExpectFinding(rec, 15, 3, 0x596D, "0");
}

TEST(CoplaEditText, ValuesAreCutToTheirFieldWidth)
{
    TextBuilder b;
    b.Set("pch", "300");      // int8: 44
    b.Set("cnx", "70000");    // int16: 4464
    b.Set("psx", "99999999999");  // beyond 32 bits: the upper limit
    b.Set("psy", "-99999999999");
    b.Set("cex", " 12abc");   // as atol
    b.Set("cey", "abc");
    b.Set("cpx", "+7");
    int r = 0;
    const CoplanarityEditorRec rec = Parsed(b.Text(), &r);
    EXPECT_EQ(1, r);
    // 300 wraps in int8 to 300 - 256 = 44, and 70000 wraps in int16 to 70000 - 65536 = 4464.
    EXPECT_EQ(44, rec.pch);
    EXPECT_EQ(4464, rec.cnx);
    // Values beyond 32 bits clamp to INT32_MAX or INT32_MIN rather than wrapping.
    EXPECT_EQ(INT32_MAX, rec.psx);
    EXPECT_EQ(INT32_MIN, rec.psy);
    EXPECT_EQ(12, rec.cex);
    // " 12abc" gives 12, "abc" gives 0 and "+7" gives 7.
    EXPECT_EQ(0, rec.cey);
    EXPECT_EQ(7, rec.cpx);
    // ptp 257 is stored as 1: the cd groups follow.
    b.Set("ptp", "257");
    // 257 wraps in int8 to 1, so the parser treats ptp as 1 and expects bbn, which the builder
    // includes.
    Parsed(b.Text(), &r);
    EXPECT_EQ(1, r);
    // cbn 65537 is stored as 1: one pair follows.
    std::string text = TextBuilder().Text();
    // 65537 wraps in int16 to 1, so the parser reads exactly one bx/by pair.
    text.replace(text.find("cbn,1"), 5, "cbn,65537");
    const CoplanarityEditorRec rec2 = Parsed(text, &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(1, rec2.cbn);
}

TEST(CoplaEditText, TextIsCutAt1023Characters)
{
    std::string text = TextBuilder().Text();
    // The last value padded with zeros so that the text is 1023 characters.
    std::string pad(kCoplaTextMax - text.size(), '0');
    std::string exact = text.substr(0, text.size() - 2) + pad + "48";
    ASSERT_EQ(kCoplaTextMax, exact.size());
    int r = 0;
    CoplanarityEditorRec rec = Parsed(exact, &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(48, rec.cbz);
    // One more digit: the copy ends before it.
    rec = Parsed(exact + "9", &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(48, rec.cbz);
    // A needed token beyond the cut: 0.
    std::string longer = text;
    // 2000 zeros in cbp's value push the rest past the cut. cbp reads only zeros, so it is 0; cbz
    // is never found; sy2, read earlier, keeps 100.
    longer.insert(longer.find("cbp,") + 4, std::string(2000, '0'));
    rec = Parsed(longer, &r);
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, rec.cbp);
    EXPECT_EQ(0, rec.cbz);
    EXPECT_EQ(100, rec.sy2);
    // Very long texts of anything give 0, never a read past the buffer.
    Parsed(std::string(100000, ','), &r);
    EXPECT_EQ(0, r);
    Parsed("PIF," + std::string(100000, 'x'), &r);
    EXPECT_EQ(0, r);
}

TEST(CoplaEditText, LengthGivenTextEndsAtItsFirstZero)
{
    std::string text = TextBuilder().Text();
    // With a length-given view the text ends at its first zero byte. "\0,junk" after a full text
    // is ignored, while a zero at position 20 cuts away needed keys and fails.
    std::string withZero = text + std::string("\0,junk", 6);
    CoplanarityEditorRec rec{};
    EXPECT_EQ(1, ParseCoplanarityEditorText(&rec, 0, std::string_view(withZero)));
    std::string cut = text.substr(0, 20) + std::string("\0", 1) + text.substr(20);
    EXPECT_EQ(0, ParseCoplanarityEditorText(&rec, 0, std::string_view(cut)));
    // A null record returns 0.
    EXPECT_EQ(0, ParseCoplanarityEditorText(nullptr, 0, text.c_str()));
}

TEST(CoplaEditText, GetPifToken)
{
    // GetPifToken takes the next non-empty token as the key, which must match, then the next one
    // as its value. pch has no value after it, and "pch" read where ptp is expected fails.
    PifTokenizer tokens(",ptp,,3,pch");
    std::string_view value;
    EXPECT_EQ(1, GetPifToken(tokens, "ptp", &value));
    EXPECT_EQ("3", value);
    EXPECT_EQ(0, GetPifToken(tokens, "pch", &value));  // no value token
    PifTokenizer other("pch,1");
    EXPECT_EQ(0, GetPifToken(other, "ptp", &value));
}

// ---- ranges --------------------------------------------------------------------

TEST(CoplaEditText, ValidRecordHasNoFinding)
{
    // A record parsed from the default text passes every kind from 0 to kCoplaItemKindCount - 1.
    const CoplanarityEditorRec rec = ValidRec();
    for (int kind = 0; kind < kCoplaItemKindCount; ++kind)
        ExpectNoFinding(rec, kind);
}

TEST(CoplaEditText, EveryKindAboveAndBelow)
{
    // below and above are values just outside each kind's range. Result 2 means above, 3 means
    // below, and the reported text is the value printed.
    struct Row {
        int kind;
        void (*set)(CoplanarityEditorRec&, int32_t);
        int32_t below;  // a value below the range (or none: INT32_MIN)
        int32_t above;
        uint32_t code;
    };
    // Kinds marked kNone get only the above test.
    constexpr int32_t kNone = INT32_MIN;
    const Row rows[] = {
        {0, [](CoplanarityEditorRec& r, int32_t v) { r.ShapeNo = static_cast<int16_t>(v); }, 0, 501, 0x595F},
        {1, [](CoplanarityEditorRec& r, int32_t v) { r.ptp = static_cast<int8_t>(v); }, 0, 7, 0x5960},
        {2, [](CoplanarityEditorRec& r, int32_t v) { r.pch = static_cast<int8_t>(v); }, 0, 7, 0x597F},
        {3, [](CoplanarityEditorRec& r, int32_t v) { r.psx = v; }, 0, 100001, 0x5961},
        {4, [](CoplanarityEditorRec& r, int32_t v) { r.psy = v; }, 0, 100001, 0x5962},
        {5, [](CoplanarityEditorRec& r, int32_t v) { r.cex = v; }, 0, 100001, 0x5963},
        {6, [](CoplanarityEditorRec& r, int32_t v) { r.cey = v; }, 0, 100001, 0x5964},
        {7, [](CoplanarityEditorRec& r, int32_t v) { r.cpx = v; }, 0, 100001, 0x5965},
        {8, [](CoplanarityEditorRec& r, int32_t v) { r.cpy = v; }, 0, 100001, 0x5966},
        {9, [](CoplanarityEditorRec& r, int32_t v) { r.cnx = static_cast<int16_t>(v); }, kNone, 10001, 0x5967},
        {10, [](CoplanarityEditorRec& r, int32_t v) { r.cny = static_cast<int16_t>(v); }, kNone, 10001, 0x5968},
        {11, [](CoplanarityEditorRec& r, int32_t v) { r.csx = v; }, kNone, 100000, 0x5969},
        {12, [](CoplanarityEditorRec& r, int32_t v) { r.csy = v; }, kNone, 100000, 0x596A},
        {13, [](CoplanarityEditorRec& r, int32_t v) { r.lsp = static_cast<int16_t>(v); }, 0, 2001, 0x596B},
        {14, [](CoplanarityEditorRec& r, int32_t v) { r.cbn = static_cast<int16_t>(v); }, kNone, 11, 0x596C},
        {15, [](CoplanarityEditorRec& r, int32_t v) { r.bxy[0].bx = static_cast<int16_t>(v); }, 0, 1001, 0x596D},
        {16, [](CoplanarityEditorRec& r, int32_t v) { r.bxy[0].by = static_cast<int16_t>(v); }, 0, 1001, 0x596E},
        {17, [](CoplanarityEditorRec& r, int32_t v) { r.ban = static_cast<int16_t>(v); }, kNone, 11, 0x596F},
        {18, [](CoplanarityEditorRec& r, int32_t v) { r.ab[0].xa = static_cast<int16_t>(v); }, 0, 1001, 0x5970},
        {19, [](CoplanarityEditorRec& r, int32_t v) { r.ab[0].ya = static_cast<int16_t>(v); }, 0, 1001, 0x5971},
        {20, [](CoplanarityEditorRec& r, int32_t v) { r.ab[0].xb = static_cast<int16_t>(v); }, 0, 1001, 0x5972},
        {21, [](CoplanarityEditorRec& r, int32_t v) { r.ab[0].yb = static_cast<int16_t>(v); }, 0, 1001, 0x5973},
        {22, [](CoplanarityEditorRec& r, int32_t v) { r.bbn = static_cast<int16_t>(v); }, kNone, 10, 0x5974},
        {23, [](CoplanarityEditorRec& r, int32_t v) { r.cd[0].xc = static_cast<int8_t>(v); }, 0, 5, 0x5975},
        {24, [](CoplanarityEditorRec& r, int32_t v) { r.cd[0].yc = static_cast<int16_t>(v); }, 0, 1001, 0x5976},
        {25, [](CoplanarityEditorRec& r, int32_t v) { r.cd[0].xd = static_cast<int8_t>(v); }, 0, 5, 0x5977},
        {26, [](CoplanarityEditorRec& r, int32_t v) { r.cd[0].yd = static_cast<int16_t>(v); }, 0, 1001, 0x5978},
        {27, [](CoplanarityEditorRec& r, int32_t v) { r.cxy = v; }, kNone, 65536, 0x5979},
        {28, [](CoplanarityEditorRec& r, int32_t v) { r.ccp = static_cast<int16_t>(v); }, 0, 501, 0x597A},
        {29, [](CoplanarityEditorRec& r, int32_t v) { r.tcd = static_cast<int16_t>(v); }, kNone, 9001, 0x597B},
        {30, [](CoplanarityEditorRec& r, int32_t v) { r.dlv = static_cast<int16_t>(v); }, 0, 4097, 0x597C},
        {31, [](CoplanarityEditorRec& r, int32_t v) { r.lpw = static_cast<int8_t>(v); }, -1, 8, 0x597D},
        {32, [](CoplanarityEditorRec& r, int32_t v) { r.agc = static_cast<int8_t>(v); }, 0, 6, 0x597E},
        {33, [](CoplanarityEditorRec& r, int32_t v) { r.sx1 = v; }, -51, 51, 0x5987},
        {34, [](CoplanarityEditorRec& r, int32_t v) { r.sx2 = v; }, -51, 51, 0x5988},
        {35, [](CoplanarityEditorRec& r, int32_t v) { r.sy1 = v; }, -101, 101, 0x5989},
        {36, [](CoplanarityEditorRec& r, int32_t v) { r.sy2 = v; }, -101, 101, 0x598A},
        {37, [](CoplanarityEditorRec& r, int32_t v) { r.cbz = static_cast<int16_t>(v); }, kNone, 501, 0x598C},
        {38, [](CoplanarityEditorRec& r, int32_t v) { r.cbp = static_cast<int16_t>(v); }, kNone, 501, 0x598B},
    };
    // The row count must equal the kind count, and each row's kind its index, so a kind without a
    // row fails here.
    ASSERT_EQ(static_cast<std::size_t>(kCoplaItemKindCount), std::size(rows));
    for (const Row& row : rows) {
        ASSERT_EQ(&row - rows, row.kind);
        CoplanarityEditorRec rec = ValidRec();
        row.set(rec, row.above);
        // Each case starts from a fresh valid record, so only the field under test is out of
        // range.
        ExpectFinding(rec, row.kind, 2, row.code, std::to_string(row.above));
        if (row.below != kNone) {
            rec = ValidRec();
            row.set(rec, row.below);
            ExpectFinding(rec, row.kind, 3, row.code, std::to_string(row.below));
        }
    }
}

TEST(CoplaEditText, UnsignedComparisons)
{
    // psx "-5" is stored as -5 and is above the range as unsigned 32-bit.
    TextBuilder b;
    // psx is compared as unsigned 32-bit: -5 becomes 4294967291, which is above 100000, so the
    // result is 2.
    b.Set("psx", "-5");
    int r = 0;
    CoplanarityEditorRec rec = Parsed(b.Text(), &r);
    EXPECT_EQ(1, r);
    EXPECT_EQ(-5, rec.psx);
    ExpectFinding(rec, 3, 2, 0x5961, "-5");  // "%ld" of the value
    // Unsigned 16-bit items print the value they checked.
    rec = ValidRec();
    rec.cnx = -1;
    // cnx -1 read as unsigned 16-bit is 65535, above 10000, and 65535 is printed.
    ExpectFinding(rec, 9, 2, 0x5967, "65535");
    rec = ValidRec();
    rec.ShapeNo = -1;
    ExpectFinding(rec, 0, 2, 0x595F, "65535");
    // 8-bit items are signed.
    rec = ValidRec();
    rec.ptp = -1;
    ExpectFinding(rec, 1, 3, 0x5960, "-1");
    // 200 stored in int8 is -56, which is below the range as a signed value, so the result is 3.
    rec.ptp = static_cast<int8_t>(200);
    ExpectFinding(rec, 1, 3, 0x5960, "-56");
}

// sx1 and sx2 must lie within ±psx/2, and sy1 and sy2 within ±psy/2. With psx 100 the limit is 50,
// so -51 is below (3).
TEST(CoplaEditText, SxAndSyWithinHalfOfPsxAndPsy)
{
    TextBuilder b;
    b.Set("sx1", "-51");
    int r = 0;
    CoplanarityEditorRec rec = Parsed(b.Text(), &r);
    EXPECT_EQ(1, r);
    ExpectFinding(rec, 33, 3, 0x5987, "-51");
    b.Set("sx1", "-50");
    rec = Parsed(b.Text(), &r);
    ExpectNoFinding(rec, 33);
    // Division toward zero: psx 101 still allows 50 only.
    rec = ValidRec();
    // 101 / 2 = 50 toward zero, so sx2 51 is above while -50 is allowed.
    rec.psx = 101;
    rec.sx2 = 51;
    ExpectFinding(rec, 34, 2, 0x5988, "51");
    rec.sx2 = -50;
    ExpectNoFinding(rec, 34);
    // A negative psx gives min > max: the upper bound is tested first.
    rec = ValidRec();
    // psx -100 gives a minimum of 50 and a maximum of -50. sx1 0 exceeds that maximum and is
    // reported as above.
    rec.psx = -100;
    rec.sx1 = 0;
    ExpectFinding(rec, 33, 2, 0x5987, "0");
    // The extreme psx does not overflow.
    rec.psx = INT32_MIN;
    rec.sx1 = INT32_MIN;
    // Negating INT32_MIN would overflow; the test only requires some nonzero result.
    EXPECT_NE(0, Check(rec, 33).result);
    rec = ValidRec();
    // 7 / 2 = 3, so ±3 passes and 4 is above.
    rec.psy = 7;
    rec.sy1 = -3;
    rec.sy2 = 3;
    ExpectNoFinding(rec, 35);
    ExpectNoFinding(rec, 36);
    rec.sy2 = 4;
    ExpectFinding(rec, 36, 2, 0x598A, "4");
}

TEST(CoplaEditText, CpxAndCpyOnlyWithMoreThanOneCell)
{
    CoplanarityEditorRec rec = ValidRec();
    rec.cpx = 0;
    rec.cpy = 0;
    // With cnx and cny both 1, a cpx or cpy of 0, which is below range, is not reported.
    rec.cnx = 1;
    rec.cny = 1;
    ExpectNoFinding(rec, 7);
    ExpectNoFinding(rec, 8);
    rec.cnx = -2;  // as a signed value: not above 1
    ExpectNoFinding(rec, 7);
    rec.cnx = 2;
    rec.cny = 2;
    // Once both counts are 2, the zero pitches are reported as below (3).
    ExpectFinding(rec, 7, 3, 0x5965, "0");
    ExpectFinding(rec, 8, 3, 0x5966, "0");
}

TEST(CoplaEditText, NothingCheckedForEmptyListsAndPtp256)
{
    CoplanarityEditorRec rec = ValidRec();
    rec.bxy[0] = {0, 0};
    rec.ab[0] = {0, 0, 0, 0};
    rec.cd[0] = {0, 0, 0, 0};
    rec.cbn = 0;
    rec.ban = 0;
    rec.bbn = 0;
    for (int kind : {15, 16, 18, 19, 20, 21, 23, 24, 25, 26})
        ExpectNoFinding(rec, kind);
    // Negative counts check no element.
    rec.cbn = -3;
    ExpectNoFinding(rec, 15);
    // -3 read as unsigned 16-bit is 65533, so the count itself is flagged as above.
    ExpectFinding(rec, 14, 2, 0x596C, "65533");
    // ptp 2, 5 and 6: kinds 22 to 26 are not checked.
    rec = ValidRec();
    // bbn 20 and xc/xd 9 are out of range; with ptp 3 below, kinds 22 and 23 do report them.
    rec.bbn = 20;
    rec.cd[0] = {9, 0, 9, 0};
    for (int8_t ptp : {int8_t{2}, int8_t{5}, int8_t{6}}) {
        rec.ptp = ptp;
        for (int kind = 22; kind <= 26; ++kind)
            ExpectNoFinding(rec, kind);
    }
    rec.ptp = 3;
    ExpectFinding(rec, 22, 2, 0x5974, "20");
    ExpectFinding(rec, 23, 2, 0x5975, "9");
}

TEST(CoplaEditText, ListsReportTheFirstElementOutOfRange)
{
    CoplanarityEditorRec rec = ValidRec();
    rec.cbn = 3;
    rec.bxy[0] = {5, 5};
    // bx 1001 in pair 2 is the first bx out of range. For by, pair 2's 0 comes before pair 3's
    // 2000, so by reports 0 as below.
    rec.bxy[1] = {1001, 0};
    rec.bxy[2] = {0, 2000};
    rec.bxy[3] = {0, 0};  // beyond the count
    ExpectFinding(rec, 15, 2, 0x596D, "1001");
    ExpectFinding(rec, 16, 3, 0x596E, "0");
    rec.bxy[1] = {5, 5};
    rec.bxy[2] = {5, 5};
    ExpectNoFinding(rec, 15);
    ExpectNoFinding(rec, 16);

    rec.ban = 2;
    // ban 2 brings ab[1] into the scan, and its yb of 0 is below range.
    rec.ab[1] = {1, 1, 1, 0};
    ExpectFinding(rec, 21, 3, 0x5973, "0");
    // ptp 1 keeps the cd kinds checked, so cd[1]'s xd of 0 is reported.
    rec.ptp = 1;
    rec.bbn = 2;
    rec.cd[1] = {1, 1, 0, 1};
    ExpectFinding(rec, 25, 3, 0x5977, "0");
}

TEST(CoplaEditText, OtherKindsAndNullArguments)
{
    CoplanarityEditorRec rec = ValidRec();
    rec.psx = 0;
    // Kinds outside 0..38 report nothing and return 0, even with psx out of range.
    ExpectNoFinding(rec, -1);
    ExpectNoFinding(rec, 39);
    Finding::Code code = Finding::FeederLocalError;
    // A null record returns 0. With null code and text pointers the result (3 for psx 0) still
    // comes back, and the caller's code variable stays as it was.
    EXPECT_EQ(0, CheckCoplanarityEditorRange(nullptr, 3, &code, nullptr));
    EXPECT_EQ(3, CheckCoplanarityEditorRange(&rec, 3, nullptr, nullptr));
    EXPECT_EQ(Finding::FeederLocalError, code);
}
