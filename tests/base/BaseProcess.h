// A ZepBase (or test body) started as a child in an install tree of its own,
// with free link ports in its ZepBase.ini and, when asked, the three events.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "BaseStartup.h"
#include "Eventually.h"
#include "InstallTree.h"
#include "win/Win.h"
#include "zep/LoopbackPort.h"

namespace basetest {

class BaseProcess {
public:
    enum Events { kNone, kStartAndError, kAll };

    explicit BaseProcess(Events events)
    {
        tree_.Write(tree_.ClientIni() / "ZepBase.ini", "[ZEPBASE]\nPortNumber0=" +
                                                           std::to_string(port0_) + "\nPortNumber1=" +
                                                           std::to_string(port1_) + "\n");
        if (events != kNone) {
            start_ = win::CreateNamedEvent(VZB_EV_START);
            error_ = win::CreateNamedEvent(VZB_EV_ERREXIT);
        }
        if (events == kAll) exit_ = win::CreateNamedEvent(VZB_EV_EXIT);
    }
    ~BaseProcess()
    {
        if (process_) {
            uint32_t code = 0;
            if (win::GetExitCodeProcess(process_, code) && code == win::kStillActive)
                kill(win::ProcessId(process_), SIGKILL);
            Wait(5000);
        }
    }

    // Starts program with args in the tree's working folder; output to Log().
    bool Start(const std::string& program, const std::vector<std::string>& args = {})
    {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(tree_.Root());
        process_ = win::CreateChildProcess(program, args, Log());
        std::filesystem::current_path(old_);
        return process_ != nullptr;
    }
    // The exit code, or kStillActive when it has not ended within ms.
    uint32_t Wait(int ms)
    {
        uint32_t code = win::kStillActive;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (!win::GetExitCodeProcess(process_, code)) return 0xDEAD;
            if (code != win::kStillActive) return code;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return code;
    }
    // Whether the event was set within ms (takes it).
    static bool Came(const win::EventHandle& e, uint32_t ms) { return win::WaitForEvents({e}, ms) == 0; }

    std::string Log() const { return (tree_.Root() / "child.log").string(); }
    std::string Output() const
    {
        std::ifstream in(Log(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testhost::InstallTree tree_;
    zep::LoopbackPortHold hold0_, hold1_;
    uint16_t port0_ = hold0_.Port(), port1_ = hold1_.Port();
    win::EventHandle start_, error_, exit_;
    win::ProcessHandle process_;

private:
    std::filesystem::path old_;
};

}  // namespace basetest
