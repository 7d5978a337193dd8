// zepjobsrv as a process: its start line, its stop on a signal, a killed
// server seen from a peer, and the files it refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "WireHelpers.h"

// The environment block handed to posix_spawn, so the server starts with the same environment as
// the test.
extern char** environ;

namespace {

// Runs ZEPJOBSRV as a child process with its standard output and standard error each fed into a
// pipe the test reads. The destructor kills and reaps the child only if Wait has not already
// reaped it.
class Program {
public:
    explicit Program(std::vector<std::string> args)
    {
        // The binary's own path becomes argv[0]. The pointers in argv point into this by-value
        // copy of args, so they stay valid until posix_spawn has copied them.
        args.insert(args.begin(), ZEPJOBSRV);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2], err[2];
        // O_CLOEXEC keeps the read ends out of the child. The dup2 file actions give the child
        // plain copies on descriptors 1 and 2, because a descriptor made by dup2 does not carry
        // the close-on-exec flag. If pipe2 fails, no process is started and pid_ stays -1.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        if (posix_spawn(&pid_, ZEPJOBSRV, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        // The parent must drop its write ends, or reads on out_ and err_ would never see end of
        // file after the child exits.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Program()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }

    // The first line on standard output ("" on time-out or end).
    std::string Line()
    {
        std::string line;
        char c;
        for (;;) {
            pollfd p{out_, POLLIN, 0};
            // Reads one byte at a time so nothing after the newline is taken from the pipe. Each
            // byte gets its own kWaitMs poll, so the time-out applies between bytes. A time-out or
            // end of file returns whatever was read so far.
            if (poll(&p, 1, wire::kWaitMs) <= 0 || read(out_, &c, 1) != 1 || c == '\n') return line;
            line += c;
        }
    }

    // Reads standard error until end of file with blocking reads. The tests call it only after
    // Wait has seen the child exit, so end of file comes once the child's copies are closed.
    std::string Errors()
    {
        std::string s;
        char buf[512];
        ssize_t n;
        while ((n = read(err_, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
        return s;
    }

    void Signal(int sig) { kill(pid_, sig); }

    // The wait status, or -1 when the process did not end in time.
    int Wait()
    {
        // Checks with WNOHANG every 10 ms, kWaitMs / 10 times, so the limit is roughly kWaitMs.
        // Setting exited_ keeps the destructor from killing and waiting on a pid that has already
        // been reaped.
        for (int i = 0; i < wire::kWaitMs / 10; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool exited_ = false;
};

uint16_t PortOf(const std::string& line)
{
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return 0;
    return static_cast<uint16_t>(std::stoi(line.substr(prefix.size())));
}

const std::string kSample = std::string(ZEP_EXAMPLES_DIR) + "/two-module-line.json";

TEST(ZepJobSrv, ServesUntilSigterm)
{
    Program srv({kSample});
    const uint16_t port = PortOf(srv.Line());
    ASSERT_NE(port, 0);
    wire::Peer p(port);
    ASSERT_TRUE(p.Send(wire::Message(0x80, 0x01, 0, 0, wire::UserLogonItems())));
    wire::Bytes h, b;
    ASSERT_TRUE(p.ReadMessage(h, b));
    EXPECT_EQ(h[1], 0x03);
    // The server is left holding half a header, so SIGTERM reaches it during an unfinished read.
    // It must still exit with status 0 and close the peer.
    ASSERT_TRUE(p.Send(wire::Bytes{0x82, 0x01}));  // half a header pending
    srv.Signal(SIGTERM);
    const int status = srv.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(p.ClosedByServer());
}

TEST(ZepJobSrv, StopsOnSigintOnAChosenPort)
{
    // A port that was free a moment ago.
    uint16_t port = 0;
    {
        // The probe is killed when this block ends, which frees the port it chose so the second
        // server can ask for that port by number.
        Program probe({kSample});
        port = PortOf(probe.Line());
    }
    ASSERT_NE(port, 0);
    Program srv({kSample, "--port", std::to_string(port), "--host", "127.0.0.1"});
    EXPECT_EQ(PortOf(srv.Line()), port);
    srv.Signal(SIGINT);
    const int status = srv.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ZepJobSrv, AKilledServerEndsItsPeersStreams)
{
    Program srv({kSample});
    const uint16_t port = PortOf(srv.Line());
    ASSERT_NE(port, 0);
    wire::Peer p(port);
    ASSERT_TRUE(p.Send(wire::Message(0x82, 0x01, 0, 0, wire::ChannelLogonItems())));
    wire::Bytes h, b;
    ASSERT_TRUE(p.ReadMessage(h, b));
    // SIGKILL gives the server no chance to close anything. The peer still sees its stream end
    // because the kernel closes the socket.
    srv.Signal(SIGKILL);
    const int status = srv.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(p.ClosedByServer());
}

TEST(ZepJobSrv, RefusesBadArgumentsAndFiles)
{
    const std::string dir = testing::TempDir();
    const std::string bad = dir + "/zepjobsrv-bad.json";
    {
        FILE* f = std::fopen(bad.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The section path has 17 dot-separated parts, one more than the 16 the expected message
        // names.
        std::fputs(R"({"job": {"name": "J", "revision": "1", "model": "M"}, "blocks": [
          {"kind": 8, "name": "B", "sections": {"A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P.Q": []}}]})",
                   f);
        std::fclose(f);
    }
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Every argument or file fault must exit with status 2 and print its text on standard error.
    // The empty argument list runs the binary with only argv[0].
    const Case cases[] = {
        {{}, "usage: zepjobsrv"},
        {{kSample, "--port", "65536"}, "--port: not a port number: 65536"},
        {{kSample, "--port"}, "--port needs a value"},
        {{kSample, "--bogus"}, "unknown option --bogus"},
        {{bad}, bad + ": blocks[0].sections[\"A.B.C.D.E.F.G.H.I.J.K.L.M.N.O.P.Q\"]: a section path of more than 16"},
        {{dir + "/none.json"}, dir + "/none.json: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Program srv(c.args);
        const int status = srv.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(srv.Errors().find(c.error), std::string::npos);
    }
    // An unusable host is kept apart from the cases above because it exits with status 1, not 2.
    Program srv({kSample, "--host", "999.1.1.1"});
    const int status = srv.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(srv.Errors().find("999.1.1.1: not an IPv4 address"), std::string::npos);
    std::remove(bad.c_str());
}

}  // namespace
