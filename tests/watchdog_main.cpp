// The unit tests' main: GoogleTest's, with a watchdog that fails a test which runs for
// longer than a minute (HANDSIM_TEST_SECONDS to change it) instead of letting a loop
// that never ends hang the suite until CTest's own timeout.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

class watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit watchdog(std::chrono::seconds limit) : limit_(limit) {
        std::thread([this] { watch(); }).detach();
    }
    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::lock_guard<std::mutex> hold(lock_);
        name_ = std::string(test.test_suite_name()) + "." + test.name();
        started_ = std::chrono::steady_clock::now();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        const std::lock_guard<std::mutex> hold(lock_);
        running_ = false;
    }

private:
    void watch() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::lock_guard<std::mutex> hold(lock_);
            if (running_ && std::chrono::steady_clock::now() - started_ > limit_) {
                std::fprintf(stderr, "\n%s has run for more than %lld s: taken for a loop that never ends\n",
                             name_.c_str(), static_cast<long long>(limit_.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }
    std::chrono::seconds limit_;
    std::mutex lock_;
    std::string name_;
    std::chrono::steady_clock::time_point started_{};
    bool running_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* seconds = std::getenv("HANDSIM_TEST_SECONDS");
    const long limit = seconds != nullptr ? std::strtol(seconds, nullptr, 10) : 60;
    ::testing::UnitTest::GetInstance()->listeners().Append(new watchdog(std::chrono::seconds(limit > 0 ? limit : 60)));
    return RUN_ALL_TESTS();
}
