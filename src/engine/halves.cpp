#include "engine/halves.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

halves halves_of(int trials, double values_per_trial) {
    const double half = trials / 2.0;
    const auto middle = static_cast<std::uint64_t>(half * values_per_trial);
    // The first half's count of trials before the middle spreads by about the square
    // root of that count times the spread of a trial's values over their mean, which
    // is about 1 or less: 8 times the square root of the whole run's count is more
    // than 11 times that, and costs a quarter of a percent of ten million trials.
    const int margin = static_cast<int>(8.0 * std::sqrt(static_cast<double>(trials))) + 1000;
    const int second = std::max(0, trials - static_cast<int>(std::ceil(half)) - margin);
    return {{0, middle + WATCH, trials, middle}, {middle, NEVER, second, middle}};
}

joined join(const stretch_count& first, const stretch_count& second, int trials) {
    const joined alone{first.ended, first.good, first.next};
    if (first.ended == trials) return alone;
    // The first start the halves share: both lists are in order of value.
    auto a = first.starts.begin();
    auto b = second.starts.begin();
    while (a != first.starts.end() && b != second.starts.end() && a->at != b->at) {
        if (a->at < b->at) {
            ++a;
        } else {
            ++b;
        }
    }
    if (a == first.starts.end() || b == second.starts.end()) return alone;
    const std::int64_t ended = std::int64_t{a->ended} + (second.ended - b->ended);
    if (ended > trials) return alone;  // the second half ran past the run's end
    return {static_cast<int>(ended), a->good + (second.good - b->good), second.next};
}

namespace {

// Tells a progress the trials ended after `before` more.
class progress_after : public progress {
public:
    progress_after(progress& told, int before) : told_(told), before_(before) {}
    void report(int ended) override { told_.report(before_ + ended); }

private:
    progress& told_;
    int before_;
};

}  // namespace

outcome finish_halves(path p, const game& g, std::uint32_t seed, int trials, const stretch_count& first,
                      const stretch_count& second, progress* told) {
    const joined j = join(first, second, trials);
    std::optional<progress_after> rest_told;
    if (told != nullptr) rest_told.emplace(*told, j.ended);
    const stretch_count rest = count_stretch(p, g, seed, {j.next, NEVER, trials - j.ended, NEVER},
                                             rest_told ? &*rest_told : nullptr);
    return {j.good + rest.good, first.ran};
}

}  // namespace engine
