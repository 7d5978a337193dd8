// A checker whose reports are composed and read back as printed lines.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "CheckerFixture.h"

namespace testhost {

class ReportTestBase : public CheckerTest {
protected:
    using Lines = std::vector<std::string>;

    // The lines a finding prints.
    Lines Report(uint32_t code, uint32_t sub, ReportParams params = {})
    {
        Clear();
        ErrRec rec{code, sub};
        engine->ComposeErrorReport(&rec, params);
        return Texts();
    }
    // The job under check: the side given, line "LINE-1", model "MODEL-A".
    void Side(int16_t side)
    {
        CheckJobInfo job{};
        job.Side = side;
        std::snprintf(job.LineName, sizeof job.LineName, "LINE-1");
        std::snprintf(job.ModelName, sizeof job.ModelName, "MODEL-A");
        engine->SetContext(job);
    }
};

}  // namespace testhost
