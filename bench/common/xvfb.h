#pragma once
// An X server of a benchmark's own (Xvfb), on a display it picks itself,
// ended with the object. Display stays empty when none could be started.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

class TXvfb {
public:
    TXvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* args[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
        if (posix_spawnp(&Pid, "Xvfb", nullptr, nullptr, const_cast<char**>(args), environ) != 0)
            Pid = 0;
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char buffer[16] = {};
        if (Pid > 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], buffer, sizeof buffer - 1) > 0)
            Display = std::string(":") + std::to_string(std::atoi(buffer));
        close(fds[0]);
    }
    ~TXvfb()
    {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    // Points Qt at this server (xcb), or at the offscreen platform when
    // there is none.
    void UseForQt() const
    {
        if (!Display.empty()) {
            setenv("DISPLAY", Display.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        unsetenv("QT_SCALE_FACTOR");
    }

    std::string Display;

private:
    pid_t Pid = 0;
};
