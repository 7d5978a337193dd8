// The ZepBase program body with one part replaced, chosen by the argument:
//   normal  as ZepBase
//   comm    CommStartup fails                    (exit 1)
//   sem55   semaphore 55 exists before the start  (exit 2)
//   comc    COMC_Root fails                       (exit 3)
//   no913   the link step makes no flag 913       (exit 4)
//   pools   all 16 pool slots are taken           (exit 5)
//   kdm     the job-data manager's start fails    (starts)
//   syslog  as ZepBase, with the syslog on ("trs -so on") from the start
//   orphan  starts ZepBase (argv[2]) as its own child, waits for its start
//           event, prints the child's pid and ends
//   group   as syslog; the group made active with the record of
//           "GroupRecord.bin" (start, set, stop), each result printed
//   console as ZepBase, its console reading the FIFO "console.fifo"
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "BaseStartup.h"
#include "BaseModules.h"
#include "Grpb.h"
#include "zep/MonitorTask.h"
#include "zep/KlOsInterface.h"

namespace {

int Fails(ErrRec*) { return 0; }
int Passes(ErrRec*) { return 1; }

int Orphan(const char* program)
{
    win::EventHandle start = win::OpenNamedEvent(VZB_EV_START);
    pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0 || !start) return 1;
    if (win::WaitForEvents({start}, 10000) != 0) return 1;
    std::printf("pid=%d\n", static_cast<int>(pid));
    std::fflush(stdout);
    return 0;
}

int ActivateGroup(ErrRec* err)
{
    std::ifstream in("GroupRecord.bin", std::ios::binary);
    std::vector<uint8_t> record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    record.resize(516);
    ErrRec e;
    const int start = GRPB_Start(&e);
    const int set = GRPB_SetGroupInfo(record.data(), &e);
    const uint32_t setCode = e.ErrCode;
    const int stop = GRPB_Stop(&e);
    std::printf("group: start %d set %d (%u) stop %d\n", start, set, setCode, stop);
    std::fflush(stdout);
    return BIR_Init(err);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "normal";
    if (mode == "orphan") _exit(argc > 2 ? Orphan(argv[2]) : 1);

    BaseStartSteps steps = BaseDefaultSteps();
    std::vector<InitApStep> table(steps.initAp.begin(), steps.initAp.end());
    if (mode == "comm") steps.commStartup = [](ErrRec* e) { return Fails(e); };
    if (mode == "comc") table[7].run = Fails;
    if (mode == "no913") table[11].run = Passes;
    if (mode == "kdm") table[6].run = Fails;
    if (mode == "group") table[3].run = ActivateGroup;
    if (mode == "console") {
        const int fd = open("console.fifo", O_RDONLY);
        if (fd >= 0) dup2(fd, 0);
    }
    if (mode == "syslog" || mode == "group")
        table[1].run = [](ErrRec* e) {
            MonitorRunLine("trs -so on");
            return COMAPI_Init(e);
        };
    steps.initAp = table;

    if (mode == "sem55" || mode == "pools") {
        OSInitialize(nullptr, 0);
        if (mode == "sem55") OSCreateLockObject(55, 55, nullptr, 0);
        uint16_t id = 0;
        if (mode == "pools")
            while (OSCreateMemPool(16, 0, &id, nullptr, 0)) {
            }
    }
    BaseExit(BaseRun(steps));
}
