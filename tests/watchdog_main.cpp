// The unit tests' main: GoogleTest's, with a watchdog that fails a test which runs for
// longer than a minute (HANDSIM_TEST_SECONDS to change it) instead of letting a loop
// that never ends hang the suite until CTest's own timeout.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// What the watching thread reads, alive until the process ends: GoogleTest deletes its
// listeners on the way out, while the thread may still be looking.
struct watched {
    std::atomic<long long> started_ms{-1};  // when the running test started; -1 between tests
    char name[512] = {};
};
watched now_running;  // trivially destroyed: never gone while the thread runs

long long milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class watchdog : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        std::snprintf(now_running.name, sizeof now_running.name, "%s.%s", test.test_suite_name(), test.name());
        now_running.started_ms = milliseconds();
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override { now_running.started_ms = -1; }
};

void watch(long long limit_ms) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long long started = now_running.started_ms;
        if (started >= 0 && milliseconds() - started > limit_ms) {
            std::fprintf(stderr, "\n%s has run for more than %lld s: taken for a loop that never ends\n",
                         now_running.name, limit_ms / 1000);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* seconds = std::getenv("HANDSIM_TEST_SECONDS");
    const long limit = seconds != nullptr ? std::strtol(seconds, nullptr, 10) : 60;
    ::testing::UnitTest::GetInstance()->listeners().Append(new watchdog);
    std::thread(watch, 1000LL * (limit > 0 ? limit : 60)).detach();
    return RUN_ALL_TESTS();
}
