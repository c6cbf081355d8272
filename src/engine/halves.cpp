#include "engine/halves.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

std::vector<stretch> pieces_of(int trials, double values_per_trial, int n) {
    // Piece k starts where k n-ths of the run's trials are expected to have ended,
    // and runs into the next one's watch. The last piece stops short of the run's end
    // by a margin far past the spread of the trials' count before it: its first half's
    // count of trials before the middle spreads by about the square root of that count
    // times the spread of a trial's values over their mean, which is about 1 or less,
    // and 8 times the square root of the whole run's count is more than 11 times that,
    // a quarter of a percent of ten million trials. The rest is run after the join,
    // never undone.
    std::vector<std::uint64_t> start(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) start[static_cast<std::size_t>(k)] = static_cast<std::uint64_t>(k * (trials / double(n)) * values_per_trial);
    const int margin = static_cast<int>(8.0 * std::sqrt(static_cast<double>(trials))) + 1000;
    std::vector<stretch> out;
    for (int k = 0; k < n; ++k) {
        const std::uint64_t from = start[static_cast<std::size_t>(k)];
        if (k == n - 1) {
            const int before = static_cast<int>(std::ceil(k * (trials / double(n))));
            // Its only watch is at its own start, where the piece before meets it.
            out.push_back({from, NEVER, std::max(0, trials - before - margin), k == 0 ? NEVER : from});
            continue;
        }
        const std::uint64_t next = start[static_cast<std::size_t>(k + 1)];
        out.push_back({from, next + WATCH, trials, next, k == 0 ? NEVER : from});
    }
    return out;
}

halves halves_of(int trials, double values_per_trial) {
    const std::vector<stretch> two = pieces_of(trials, values_per_trial, 2);
    return {two[0], two[1]};
}

joined join(const std::vector<stretch_count>& pieces, int trials) {
    joined out{pieces.front().ended, pieces.front().good, pieces.front().next};
    std::vector<trial_start> starts = pieces.front().starts;  // the last piece joined's, counted from the run's start
    for (std::size_t k = 1; k < pieces.size() && out.ended < trials; ++k) {
        const stretch_count& piece = pieces[k];
        // The first start the two share: both lists are in order of value.
        auto a = starts.begin();
        auto b = piece.starts.begin();
        while (a != starts.end() && b != piece.starts.end() && a->at != b->at) {
            if (a->at < b->at) {
                ++a;
            } else {
                ++b;
            }
        }
        if (a == starts.end() || b == piece.starts.end()) break;
        const std::int64_t ended = std::int64_t{a->ended} + (piece.ended - b->ended);
        if (ended > trials) break;  // the piece ran past the run's end
        const int ended_before = a->ended - b->ended;
        const int good_before = a->good - b->good;
        out = {static_cast<int>(ended), piece.good + good_before, piece.next};
        starts = piece.starts;
        for (trial_start& s : starts) s.ended += ended_before, s.good += good_before;
    }
    return out;
}

joined join(const stretch_count& first, const stretch_count& second, int trials) { return join({first, second}, trials); }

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
    return finish_pieces(p, g, seed, trials, {first, second}, told);
}

outcome finish_pieces(path p, const game& g, std::uint32_t seed, int trials, const std::vector<stretch_count>& pieces,
                      progress* told) {
    const joined j = join(pieces, trials);
    std::optional<progress_after> rest_told;
    if (told != nullptr) rest_told.emplace(*told, j.ended);
    const stretch_count rest = count_stretch(p, g, seed, {j.next, NEVER, trials - j.ended, NEVER},
                                             rest_told ? &*rest_told : nullptr);
    return {j.good + rest.good, pieces.front().ran};
}

}  // namespace engine
