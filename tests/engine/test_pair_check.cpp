// Checks between modules: the comparison of a pair, the lane-pair walk and
// the module-list walk over the recorded modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDataCheckEngine.h"
#include "CheckerFixture.h"
#include "TestHost.h"

namespace {

class PairCheck : public testhost::CheckerTest {
protected:
    // Fills a PairModuleRec from the arguments. The defaults give a paired module (paired 1) on
    // pair side 0 with flow 0 and a zero stop offset, so most calls only choose the number and the
    // type code.
    static PairModuleRec Module(int16_t n, int16_t typeCode, double stop1 = 0, int paired = 1, int16_t side = 0,
                                int32_t flow = 0)
    {
        PairModuleRec r;
        r.module = n;
        r.typeCode = typeCode;
        r.stop1 = stop1;
        r.paired = paired;
        r.pairSide = side;
        r.flow = flow;
        return r;
    }
    // Clears the captured texts first, so only this comparison's lines come back.
    // PriComparePairModules is expected to answer 1 even when it reports a mismatch, so every
    // finding is read from the texts, never from the return value.
    std::vector<std::string> Compare(const PairModuleRec& a, const PairModuleRec& b)
    {
        testhost::Clear();
        ErrRec rec;
        EXPECT_EQ(1, engine->PriComparePairModules(a, b, &rec));
        return testhost::Texts();
    }
    void List(int area, const std::vector<PairModuleRec>& records)
    {
        // The area's list is emptied before the records are appended, so calling List twice in one
        // test replaces the modules instead of adding to them.
        engine->ModuleListForTest(area).Clear();
        for (const PairModuleRec& r : records) engine->ModuleListForTest(area).Append(r);
    }
    // The module pairs whose headers were printed.
    std::vector<std::string> Headers()
    {
        std::vector<std::string> out;
        // Only lines containing the header phrase are kept, so error and OK lines printed during
        // the walk do not change the comparison.
        for (const std::string& t : testhost::Texts())
            if (t.find("Paired module number") != std::string::npos) out.push_back(t);
        return out;
    }
};

TEST_F(PairCheck, StopOffsetsDifferFromOneThousandth)
{
    // The offsets 0.0 and 0.0009 differ by less than 0.001 and pass. 0.0 and 0.001 are reported,
    // and both values print with two decimals as 0.00, so the printed numbers alone do not show
    // the difference.
    EXPECT_EQ((std::vector<std::string>{"L:OK"}), Compare(Module(1, 2, 0.0), Module(2, 2, 0.0009)));
    const int errors = engine->RunErrorCount();
    EXPECT_EQ((std::vector<std::string>{"E:Error : 7100011D", "L:    Panel Stopping Position Offset setting mismatch",
                                        "L:        Module 1 :   0.00", "L:        Module 2 :   0.00"}),
              Compare(Module(1, 2, 0.0), Module(2, 2, 0.001)));
    // The mismatch adds exactly one to the run's error count, so the comparison both prints the
    // finding and counts it.
    EXPECT_EQ(errors + 1, engine->RunErrorCount());  // counted
}

TEST_F(PairCheck, TypeCombinationAndSwitch)
{
    // Type codes 1 and 11 form a rejected combination, while 1 and 2 pass.
    EXPECT_EQ((std::vector<std::string>{"E:Error : 7100011F", "L:    Module type combination error",
                                        "L:        Module 1 : K4", "L:        Module 2 : K4-Conveyor"}),
              Compare(Module(1, 1), Module(2, 11)));
    EXPECT_EQ((std::vector<std::string>{"L:OK"}), Compare(Module(1, 1), Module(2, 2)));
    // The paired flags differ (1 against 0) and so do the offsets (0 against 5), yet only four
    // lines come back. Only the switch finding, printed as Yes and No, is reported here; the
    // offset difference is not.
    const auto lines = Compare(Module(1, 2, 0.0, 1), Module(2, 2, 5.0, 0));
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("E:Error : 7100011E", lines[0]);
    EXPECT_EQ("L:        Module 1 : Yes", lines[2]);
    EXPECT_EQ("L:        Module 2 : No", lines[3]);
}

TEST_F(PairCheck, LanePairWalkStartsAgainAtADifferentType)
{
    List(0, {Module(1, 402), Module(2, 402), Module(3, 401)});
    List(1, {});
    testhost::Clear();
    // The second index is -1, and area 1 is empty anyway, so only the list of area 0 takes part in
    // the walk.
    const int32_t indices[2] = {0, -1};
    ErrRec rec;
    // Every module built here keeps the default paired flag of 1, so paired production is found.
    EXPECT_EQ(1, engine->PriAreTherePairProduct(indices));
    EXPECT_EQ(1, engine->PriPairModuleDataCheck(indices, 1, &rec));
    // Modules 1 and 2 share type 402 and form the pair. Module 3 has type 401 and nothing after
    // it, so no second header appears.
    EXPECT_EQ((std::vector<std::string>{"L:Paired module number : 1, 2"}), Headers());

    // Module 1 has no neighbour of its own type, so the walk starts again at module 2, which pairs
    // with module 3 of the same type 401.
    List(0, {Module(1, 402), Module(2, 401), Module(3, 401)});
    testhost::Clear();
    EXPECT_EQ(1, engine->PriPairModuleDataCheck(indices, 1, &rec));
    EXPECT_EQ((std::vector<std::string>{"L:Paired module number : 2, 3"}), Headers());
}

TEST_F(PairCheck, ModuleListWalkPairsNeighboursAndPassesOverBadNumbers)
{
    // Flow 0: the first member must be of pair side 1.
    List(0, {Module(40, 402, 0, 1, 1), Module(3, 402, 0, 1, 1), Module(4, 402, 0, 1, 0), Module(-2, 402)});
    List(1, {});
    testhost::Clear();
    const int32_t indices[2] = {0, -1};
    ErrRec rec;
    EXPECT_EQ(1, engine->PairModuleDataCheckForMEdit(indices, 1, &rec));
    // Only modules 3 and 4 give a header. Module 3 is on side 1 and module 4 on side 0; modules 40
    // and -2 produce no pair.
    EXPECT_EQ((std::vector<std::string>{"L:Paired module number : 3, 4"}), Headers());
}

TEST_F(PairCheck, NoPairProductionNoCheck)
{
    // Both modules have the paired flag 0, so PriAreTherePairProduct answers 0 and the pair check
    // has nothing to run on.
    List(0, {Module(1, 402, 0, 0), Module(2, 402, 0, 0)});
    List(1, {});
    const int32_t indices[2] = {0, 1};
    EXPECT_EQ(0, engine->PriAreTherePairProduct(indices));
}

}  // namespace
