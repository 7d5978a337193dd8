// A checker initialised against the recording test host in a temporary
// install tree with the stand-in libraries.
#pragma once
#include <gtest/gtest.h>

#include "CDataCheckEngine.h"
#include "CZEPDataCheckIF.h"
#include "CheckerReset.h"
#include "InstallTree.h"
#include "TestHost.h"
#include "ZEPChk0480.h"

namespace testhost {

class CheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZepCheckerReset();
        tree.InstallSatellites(ZEP_BIN_DIR);
        SetMissing("");
        KncRegisterToGetAPI(Resolver());
        JorvInitializeDll();
        ASSERT_TRUE(CZEPDataCheckIF::Existing() && CZEPDataCheckIF::Existing()->Initialised());
        engine = CDataCheckEngine::GetInstance();
        Clear();
    }
    void TearDown() override
    {
        JorvTerminateDll();
        ZepCheckerReset();
    }

    InstallTree tree;
    CDataCheckEngine* engine = nullptr;
};

}  // namespace testhost
