// Every registered item table: its rows are well formed (ids, names, gates,
// codes, defaults), and any value fed through any row gives an answer and at
// most a report, never a crash.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>

#include "CheckerFixture.h"
#include "DRamTestSupport.h"
#include "ItemTables.h"
#include "win/Win.h"

namespace {

using Type = ItemFieldType;

// I16, I32 and I32At fields take only whole numbers within their integer range: 32768 fails I16
// and 1.5 fails all three. Every other type accepts any value.
bool FitsField(uint8_t type, double v)
{
    const auto t = static_cast<Type>(type);
    if (t == Type::I16) return v == std::trunc(v) && v >= INT16_MIN && v <= INT16_MAX;
    if (t == Type::I32 || t == Type::I32At) return v == std::trunc(v) && v >= INT32_MIN && v <= INT32_MAX;
    return true;
}

}  // namespace

TEST(ItemTables, EveryRowIsWellFormed)
{
    ASSERT_FALSE(RegisteredItemTables().empty());
    for (const ItemTableInfo& t : RegisteredItemTables()) {
        SCOPED_TRACE(std::string(t.unit) + " " + t.section);
        ASSERT_FALSE(t.rows.empty());
        EXPECT_NE(0u, t.nullCode);
        EXPECT_NE(nullptr, t.feed);
        // ids must be unique across a table. Names are kept in one set per line, indexed by line -
        // 1, so ITEM_THIS_LINE and ITEM_OTHER_LINE must be 1 and 2.
        std::set<int32_t> ids;
        std::set<std::string> names[2];
        for (const ItemRowInfo& r : t.rows) {
            SCOPED_TRACE(r.name ? r.name : "(no name)");
            EXPECT_GT(r.id, 0);
            EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " twice";
            ASSERT_TRUE(r.name && *r.name);
            ASSERT_TRUE(r.setter && *r.setter);
            // Every row serves at least one of the two lines.
            EXPECT_NE(0, r.lines & ITEM_BOTH_LINES);
            for (int line : {ITEM_THIS_LINE, ITEM_OTHER_LINE}) {
                if (!(r.lines & line)) continue;
                // On the other line a row may use otherLineName, so one row can add different
                // names to the two sets.
                const char* name = line == ITEM_OTHER_LINE && r.otherLineName ? r.otherLineName : r.name;
                EXPECT_TRUE(names[line - 1].insert(name).second) << name << " twice";
            }
            const auto type = static_cast<Type>(r.fieldType);
            // A row stores through its field or its own setter.
            EXPECT_TRUE(r.own || type != Type::None);
            switch (r.gate.kind) {
            case ItemGate::Kind::None: break;
            case ItemGate::Kind::Range:
                EXPECT_LE(r.gate.min, r.gate.max);
                // A range compares numbers, so a row without its own setter needs a numeric field.
                EXPECT_TRUE(r.own || (type != Type::Text && type != Type::None));
                break;
            case ItemGate::Kind::List:
            case ItemGate::Kind::GatedList:
                EXPECT_TRUE(r.gate.list && r.gate.listSize > 0);
                break;
            case ItemGate::Kind::Words:
                EXPECT_TRUE(r.gate.words && r.gate.words[0]);
                break;
            case ItemGate::Kind::FirstChar:
                EXPECT_TRUE(r.gate.chars && *r.gate.chars);
                EXPECT_TRUE(r.own || (type != Type::Text && type != Type::None));
                break;
            case ItemGate::Kind::PlainRange:
                EXPECT_LE(r.gate.min, r.gate.max);
                EXPECT_TRUE(r.own || (type != Type::Text && type != Type::None));
                break;
            case ItemGate::Kind::TextLength:
                EXPECT_GE(r.gate.min, 0);
                EXPECT_LE(r.gate.min, r.gate.max);
                if (type == Type::Text) {
                    // A max equal to textSize fails; only a shorter max passes.
                    EXPECT_LT(r.gate.max, r.textSize) << "the longest text must fit its field";
                }
                break;
            }
            // What the row can report has a code.
            if (!r.own && (r.gate.kind != ItemGate::Kind::None || r.empty == EmptyItem::Missing)) {
                EXPECT_NE(0u, r.code);
            }
            // The default must fit the field; for example, 70000 fails for I16.
            EXPECT_TRUE(FitsField(r.fieldType, r.init)) << r.init;
            // A row with EmptyItem::Store needs a numeric field. Its emptyValue must fit that
            // field and lie inside any Range or PlainRange gate.
            if (r.empty == EmptyItem::Store) {
                EXPECT_TRUE(type != Type::None && type != Type::Text);
                EXPECT_TRUE(FitsField(r.fieldType, r.emptyValue)) << r.emptyValue;
                if (r.gate.kind == ItemGate::Kind::Range || r.gate.kind == ItemGate::Kind::PlainRange) {
                    EXPECT_GE(r.emptyValue, r.gate.min);
                    EXPECT_LE(r.emptyValue, r.gate.max);
                }
            }
            if (type != Type::Text) {
                // Only Text rows may have a text size.
                EXPECT_EQ(0, r.textSize);
            }
        }
    }
}

class ItemTablesFeed : public testhost::CheckerTest {};

// Hostile values through every row: an answer, a report at most, never the
// error box of a program fault for an item that has a row.
TEST_F(ItemTablesFeed, AnyValueThroughAnyRow)
{
    // The inputs are empty, sign and overflow texts for 16 and 32 bits, nan, padded whitespace,
    // bare separators, a 300-digit number and word lists.
    const std::string values[] = {"",           "0",  "-1", "1e300", "nan", "-99999999999", "99999999999",
                                  "65537",      " 7", "x",  "\t\t14\t", ",,,", std::string(300, '9'),
                                  "NONE",       "Yes", "Twin", "J6,J73,Empty,J6,J73,J6"};
    for (const ItemTableInfo& t : RegisteredItemTables()) {
        for (const ItemRowInfo& r : t.rows) {
            for (const std::string& v : values) {
                ErrRec rec;
                // feed takes the row id and the raw text. The answer must be one of the item
                // results or -1.
                const int answer = t.feed(r.id, v.c_str(), &rec);
                EXPECT_TRUE(answer == ITEM_GO_ON || answer == ITEM_END_RECORD || answer == ITEM_SKIP_MODULE ||
                            answer == ITEM_FAILED || answer == -1)
                    << t.section << " " << r.name << " '" << v << "': " << answer;
            }
        }
    }
}
