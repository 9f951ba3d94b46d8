#pragma once
// The benchmarks' memory figure: this process's resident set, as Linux counts it.

#include <fstream>
#include <string>

inline double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}
