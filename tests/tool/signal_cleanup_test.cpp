// The signal handlers remove registered temporary names and end the process
// by the same signal; signals ignored at the start stay ignored. Each case
// runs in a child process, since it ends by the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"
#include "SignalCleanup.h"

namespace {

// Forks a child that ignores ignoredAtStart (0: none), installs the
// handlers, registers path (after creating it) and raises number; returns the
// child's wait status.
int RaiseInChild(const std::string& path, int number, int ignoredAtStart)
{
    const pid_t child = fork();
    if (child == 0) {
        if (ignoredAtStart != 0) signal(ignoredAtStart, SIG_IGN);
        InstallSignalCleanup();
        TemporaryNameGuard guard(path);
        WriteFileBytes(path, "partial");
        raise(number);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(SignalCleanup, RemovesRegisteredNamesAndEndsByTheSignal)
{
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(number));
        MipbakeTempDir dir;
        const int status = RaiseInChild(dir.File("out.mbu.Ab12Cd"), number, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), number);
        EXPECT_TRUE(dir.Entries().empty());
    }
}

TEST(SignalCleanup, SignalsIgnoredAtTheStartStayIgnored)
{
    MipbakeTempDir dir;
    const int status = RaiseInChild(dir.File("out.mbu.Ab12Cd"), SIGHUP, SIGHUP);  // as under nohup
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.mbu.Ab12Cd"});
}

}  // namespace
