// Runs simulations for the page, off its main thread: one message {game, seed, trials}
// in (the game as handsim-exact's options), progress messages and one result out. The
// page ends the worker to stop a run.
import createHandsim from './handsim.js';

const ready = createHandsim().then((library) => {
  // WebAssembly starts in the browser's quick baseline code and moves to optimised code
  // only between calls: a short run first lets the first real run start optimised.
  library.simulate([], 0, 200000, undefined);
  return library;
});

onmessage = async (e) => {
  const library = await ready;
  const { game, seed, trials } = e.data;
  const started = performance.now();
  const result = library.simulate(game, seed, trials, (ended) => postMessage({ type: 'progress', ended }));
  const ms = performance.now() - started;
  postMessage({ type: 'done', ...result, ms });
};
