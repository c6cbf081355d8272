// Works out a game's exact figures for the page, off its main thread, so that typing
// never waits on them: one message {id, game, trials} in (the game as handsim-exact's
// options, valid; trials as text, or null), one answer {id, answer, description,
// report, figures, ms, trialsProblem} out (answer: the player's answer, as
// handsim-exact prints it by default; report: the table of --details; figures: every
// figure at full precision, as --format json writes it), ms being the time the
// figures took to work out. trialsProblem is what handsim-exact says of so many trials
// of this game ('' when nothing): whether they would draw too many values depends on
// the game's figures too. The last game's figures are kept, so that a change of
// trials alone costs only that check.
//
// A sweep, {id, sweep} in (a valid game's options with --sweep), is answered {id,
// sweep, ms}, sweep being the rows the library's sweep gives.
import createHandsim from './handsim.js';

const ready = createHandsim();
let last = { key: null };

onmessage = async (e) => {
  const library = await ready;
  const { id, game, trials, sweep } = e.data;
  if (sweep !== undefined) {
    const started = performance.now();
    const rows = library.sweep(sweep);
    postMessage({ id, sweep: rows, ms: performance.now() - started });
    return;
  }
  const key = JSON.stringify(game);
  if (last.key !== key) {
    const started = performance.now();
    const { answer, report, json } = library.figures(game);
    const description = library.describe(game);
    last = { key, figures: { answer, description, report, figures: JSON.parse(json), ms: performance.now() - started } };
  }
  let trialsProblem = '';
  if (trials !== null) {
    const p = library.problem([...game, '--trials', trials, '--seed', '0']);
    if (p.option === 'trials') trialsProblem = p.message;
  }
  postMessage({ id, ...last.figures, trialsProblem });
};
