/*
 * Pairs each engine path with whether a processor's features can run it, and hands option reading
 * its cost checks as callbacks.
 */
#include "run_checks.hpp"

#include "engine/cpu.hpp"
#include "engine/paths.hpp"
#include "report.hpp"

run_checks checks_on(std::uint32_t features) {
    run_checks checks;
    for (const engine::path_info& p : engine::PATHS) {
        // A path the features rule out is still listed, marked false, so its name stays known.
        checks.paths.push_back({p.name, engine::can_run(p.id, features), p.id == engine::path::plain ? engine::PLAIN_FORMER_NAME : ""});
    }
    checks.simulation_problem = [](const game& g, long long trials) { return simulation_problem(g, trials); };
    checks.exact_problem = [](const game& g) { return turn_sums_problem(g); };
    return checks;
}

run_checks checks_here() { return checks_on(engine::processor_features()); }

options_read read_options(const std::vector<std::string>& args) { return read_options(args, checks_here()); }

std::optional<engine::path> path_asked(const request& asked) {
    for (const engine::path_info& p : engine::PATHS) {
        // Names must match exactly, case included; one outside PATHS gives none.
        if (asked.engine == p.name) return p.id;
    }
    return std::nullopt;
}
