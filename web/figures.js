// Works out a game's exact figures for the page, off its main thread, so that typing
// never waits on them: one message {id, game, trials} in (the game as handsim-exact's
// options, valid; trials as text, or null), one answer {id, answer, description,
// report, ends, ms, trialsProblem} out (answer: the player's answer, as handsim-exact
// prints it by default), ms being the time the figures took to work out.
// trialsProblem is what handsim-exact says of so many trials of this game ('' when
// nothing): whether they would draw too many values depends on the game's figures
// too. The last game's figures are kept, so that a change of trials alone costs only
// that check.
import createHandsim from './handsim.js';

const ready = createHandsim();
let last = { key: null };

onmessage = async (e) => {
  const library = await ready;
  const { id, game, trials } = e.data;
  const key = JSON.stringify(game);
  if (last.key !== key) {
    const started = performance.now();
    const answer = library.answer(game);
    const description = library.describe(game);
    const report = library.exactReport(game);
    const ends = library.trialEnds(game);
    last = { key, figures: { answer, description, report, ends, ms: performance.now() - started } };
  }
  let trialsProblem = '';
  if (trials !== null) {
    const p = library.problem([...game, '--trials', trials, '--seed', '0']);
    if (p.option === 'trials') trialsProblem = p.message;
  }
  postMessage({ id, ...last.figures, trialsProblem });
};
