#pragma once

#include <algorithm>
#include <thread>

// Threads the scan uses for reading ahead and for making sort keys: the
// machine's cores, at most eight (beyond that the file system gains little).
inline unsigned ScanThreadCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }
