// Runs a command and measures it from outside, as /usr/bin/time does, but
// with the CPU time to the microsecond and a time limit.
#pragma once
#include <string>
#include <vector>

struct Measurement {
    double user = 0;       // seconds of user CPU time
    double system = 0;     // seconds of system CPU time
    long maxRssKb = 0;     // peak resident memory of the command, kB
    bool timedOut = false; // killed after the time limit
    int status = 0;        // exit status, 128 + signal number when killed
};

// Runs argv (looked up in PATH) with the standard streams of this process;
// kills it after limitSeconds of wall time (0: no limit). Throws
// std::runtime_error when it cannot be started.
Measurement measure(const std::vector<std::string>& argv, double limitSeconds);
