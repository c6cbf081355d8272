#include "spread_run.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "exact.hpp"
#include "threads.hpp"

namespace {

// Tells a progress the trials of the whole run from those of its first piece, as if
// every piece went as fast: an estimate, for a terminal's line.
class first_piece_progress : public progress {
public:
    first_piece_progress(progress& told, int pieces, int trials) : told_(told), pieces_(pieces), trials_(trials) {}
    void report(int ended) override {
        told_.report(static_cast<int>(std::min<long long>(static_cast<long long>(ended) * pieces_, trials_)));
    }

private:
    progress& told_;
    int pieces_;
    int trials_;
};

}  // namespace

engine::outcome count_good_spread(engine::path p, const game& g, std::uint32_t seed, int trials, int threads,
                                  progress* told) {
    if (threads <= 1 || trials < engine::HALVED_FROM) return engine::count_good(p, g, seed, trials, told);
    const double values_per_trial = static_cast<double>(breakdown(g, draw_law::program).values);
    const std::vector<engine::stretch> pieces = engine::pieces_of(trials, values_per_trial, threads);
    std::vector<engine::stretch_count> counts(pieces.size());
    std::optional<first_piece_progress> first_told;
    if (told != nullptr) first_told.emplace(*told, threads, trials);
    run_at_once(threads, [&](int k) {
        const std::size_t piece = static_cast<std::size_t>(k);
        counts[piece] = engine::count_stretch(p, g, seed, pieces[piece], k == 0 && first_told ? &*first_told : nullptr);
    });
    return engine::finish_pieces(p, g, seed, trials, counts, told);
}
