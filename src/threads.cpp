/*
 * Counts the processors open to this process and runs numbered jobs side by side, over the Windows
 * API or std::thread. Either way the calling thread starts the others, takes job 0 itself and then
 * waits for the rest.
 */
#include "threads.hpp"

#ifdef _WIN32
#include <windows.h>

#include <vector>

int usable_cores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0 || process == 0) return 1;
    int n = 0;
    // Each step clears the lowest set bit, so the loop turns once a processor: 1011 in binary goes
    // to 1010, 1000 and 0, which gives 3.
    for (; process != 0; process &= process - 1) ++n;
    return n;
}

namespace {

struct job_call {
    const std::function<void(int)>* job;
    int k;
};

DWORD WINAPI run_job(LPVOID call) {
    const job_call& c = *static_cast<const job_call*>(call);
    (*c.job)(c.k);
    return 0;
}

}  // namespace

void run_at_once(int n, const std::function<void(int)>& job) {
    std::vector<job_call> calls;
    // The list is filled before a thread starts, as growing it later could move entries that
    // running threads point to.
    for (int k = 0; k < n; ++k) calls.push_back({&job, k});
    std::vector<HANDLE> threads;
    for (int k = 1; k < n; ++k) {
        HANDLE t = CreateThread(nullptr, 0, run_job, &calls[static_cast<std::size_t>(k)], 0, nullptr);
        if (t == nullptr) {
            job(k);  // no thread to be had: the job runs here, the count the same
        } else {
            threads.push_back(t);
        }
    }
    if (n > 0) job(0);
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
}

#else
#include <sched.h>

#include <thread>
#include <vector>

int usable_cores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
#endif
    // The standard lets this be 0 where the number can't be told, hence the fallback to 1.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

void run_at_once(int n, const std::function<void(int)>& job) {
    std::vector<std::thread> threads;
    for (int k = 1; k < n; ++k) threads.emplace_back(job, k);
    if (n > 0) job(0);
    // Destroying a std::thread not yet joined would end the program.
    for (std::thread& t : threads) t.join();
}

#endif
