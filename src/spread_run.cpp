#include "spread_run.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "exact.hpp"
#include "threads.hpp"

namespace {

// Tells a progress the trials ended in every piece so far, as pieces report from any
// thread: one report at a time.
class pieces_progress {
public:
    pieces_progress(progress& told, std::size_t pieces, int trials) : told_(told), ended_(pieces, 0), trials_(trials) {}

    // What piece k reports to.
    class piece_told : public progress {
    public:
        piece_told(pieces_progress& all, std::size_t k) : all_(all), k_(k) {}
        void report(int ended) override { all_.ended(k_, ended); }

    private:
        pieces_progress& all_;
        std::size_t k_;
    };

    // A piece's trials once it has ended, which it reports at the start of each
    // million only.
    void ended(std::size_t k, int n) {
        const std::lock_guard<std::mutex> lock(guard_);
        ended_[k] = n;
        long long all = 0;
        for (const int e : ended_) all += e;
        told_.report(static_cast<int>(std::min<long long>(all, trials_)));  // the pieces overlap a little
    }

private:
    progress& told_;
    std::mutex guard_;
    std::vector<int> ended_;
    int trials_;
};

// Pieces a thread takes on, one after another as it finishes the last: the threads of
// a shared machine run at speeds of their own, and a thread that a slower core holds
// back then takes fewer pieces, where one piece a thread waits for the slowest.
inline constexpr int PIECES_A_THREAD = 4;
inline constexpr int FEWEST_IN_A_PIECE = 1 << 16;  // trials

}  // namespace

engine::outcome count_good_spread(engine::path p, const game& g, std::uint32_t seed, int trials, int threads,
                                  progress* told) {
    if (threads <= 1 || trials < engine::HALVED_FROM) return engine::count_good(p, g, seed, trials, told);
    const double values_per_trial = static_cast<double>(breakdown(g, draw_law::program).values);
    const int count = std::max(threads, std::min(threads * PIECES_A_THREAD, trials / FEWEST_IN_A_PIECE));
    const std::vector<engine::stretch> pieces = engine::pieces_of(trials, values_per_trial, count);
    std::vector<engine::stretch_count> counts(pieces.size());
    std::optional<pieces_progress> all_told;
    if (told != nullptr) all_told.emplace(*told, pieces.size(), trials);
    std::atomic<std::size_t> next{0};
    run_at_once(threads, [&](int) {
        for (std::size_t k = next++; k < pieces.size(); k = next++) {
            std::optional<pieces_progress::piece_told> piece_told;
            if (all_told) piece_told.emplace(*all_told, k);
            counts[k] = engine::count_stretch(p, g, seed, pieces[k], piece_told ? &*piece_told : nullptr);
            if (all_told) all_told->ended(k, counts[k].ended);
        }
    });
    return engine::finish_pieces(p, g, seed, trials, counts, told);
}
