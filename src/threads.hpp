// Work spread over threads: the cores this process may use, and jobs run at once.
// Over std::thread where the platform has it; over the Windows API itself on
// Windows, whose MinGW-w64 build's std::thread would need a DLL of its own.
#pragma once

#include <functional>

// The processors this process may run on (its affinity), at least 1.
int usable_cores();

// Runs job(0) to job(n - 1), each on a thread of its own, and returns once all have.
void run_at_once(int n, const std::function<void(int)>& job);
