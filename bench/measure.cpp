// Measuring a child process through wait4, with a wall-clock limit.
#include "measure.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child the alarm handler kills; set only while one runs.
volatile sig_atomic_t running = 0;
// Set by the alarm handler only when it kills a child. It is cleared before each wait and read
// into timedOut.
volatile sig_atomic_t expired = 0;

void onAlarm(int)
{
    // An alarm that arrives after the child has been reaped, when running is back to 0, kills
    // nothing.
    if (running > 0) {
        expired = 1;
        ::kill(static_cast<pid_t>(running), SIGKILL);
    }
}

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

} // namespace

Measurement measure(const std::vector<std::string>& argv, double limitSeconds)
{
    if (argv.empty())
        throw std::runtime_error("no command to measure");
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::execvp(args[0], args.data());
        // Reached only when execvp fails. The parent then sees exit status 127, and _exit skips
        // this process's exit handlers and stdio flushing in the copy.
        _exit(127);
    }
    // The pid is stored before the handler and timer are set, so any alarm finds the child to
    // kill.
    running = pid;
    expired = 0;
    struct sigaction sa {};
    sa.sa_handler = onAlarm;
    ::sigaction(SIGALRM, &sa, nullptr);
    if (limitSeconds > 0) {
        itimerval t{};
        t.it_value.tv_sec = static_cast<time_t>(limitSeconds);
        // The limit is split into whole seconds and microseconds: 2.5 gives 2 s and 500000 µs. A
        // limit of 0 or less arms no timer.
        t.it_value.tv_usec = static_cast<suseconds_t>((limitSeconds - static_cast<double>(t.it_value.tv_sec)) * 1e6);
        ::setitimer(ITIMER_REAL, &t, nullptr);
    }
    int status = 0;
    rusage ru{};
    // The alarm can interrupt wait4 with EINTR; the handler has already sent SIGKILL, so the next
    // wait4 reaps the killed child.
    while (::wait4(pid, &status, 0, &ru) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    }
    // Disarming the timer keeps a pending alarm from firing after the child has finished.
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    running = 0;

    Measurement m;
    m.user = seconds(ru.ru_utime);
    m.system = seconds(ru.ru_stime);
    m.maxRssKb = ru.ru_maxrss;
    m.timedOut = expired != 0;
    // A child killed by SIGKILL (9) reports 137.
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}
