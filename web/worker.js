// Runs simulations for the page, off its main thread: one message {game, seed, trials}
// in (the game as handsim-exact's options), progress messages and one result out. The
// page ends the worker to stop a run.
//
// On a processor of two cores or more the page starts a second copy of this file, the
// helper, and hands the two the ends of a channel ({helper: port}). A long run then
// goes in two halves: this worker runs the first while the helper runs the second,
// and the library joins them into the count the whole run makes on one thread.
import createHandsim from './handsim.js';

// A game the engine runs, and one it leaves to the plain loop here (a count past one).
const WARM_UP = [[], ['--group', 'A=8', '--group', 'B=8', '--group', 'res=20', '--good', 'A>=1 B>=1 res>=2']];

const ready = createHandsim().then((library) => {
  // WebAssembly starts in the browser's quick baseline code and moves to optimised code
  // only between calls: short runs first, through the calls a real run makes, let the
  // first real run start optimised.
  for (const game of WARM_UP) {
    library.simulate(game, 0, 100000, undefined);
    library.countStretch(game, 0, { from: 0, to: -1, trials: 100000, watch: 0 }, undefined);
  }
  return library;
});

// The channel to the other worker, once the page has handed it over.
let channel = null;

// The helper's side: {game, seed, stretch} in over the channel, the stretch's count out.
async function countForTheOther(e) {
  const library = await ready;
  const { game, seed, stretch } = e.data;
  channel.postMessage(library.countStretch(game, seed, stretch, undefined));
}

// The second half's count, from the helper.
function secondHalf(game, seed, stretch) {
  return new Promise((resolve) => {
    channel.onmessage = (e) => resolve(e.data);
    channel.postMessage({ game, seed, stretch });
  });
}

async function run(e) {
  const library = await ready;
  const { game, seed, trials } = e.data;
  const started = performance.now();
  // Progress at most ten times a second: each report redraws the page's progress bar.
  let reported = started;
  const report = (ended) => {
    const now = performance.now();
    if (now - reported < 100) return;
    reported = now;
    postMessage({ type: 'progress', ended });
  };
  const halves = channel === null ? null : library.halvesOf(game, trials);
  let result;
  let threads = 1;
  if (halves === null) {
    result = library.simulate(game, seed, trials, report);
  } else {
    threads = 2;
    const second = secondHalf(game, seed, halves.second);
    // The halves run about as many trials each, at the same time.
    const first = library.countStretch(game, seed, halves.first, (ended) => report(Math.min(2 * ended, trials)));
    result = library.finishHalves(game, seed, trials, first, await second);
  }
  const ms = performance.now() - started;
  postMessage({ type: 'done', ...result, ms, threads });
}

onmessage = (e) => {
  if (e.data.helper) {
    channel = e.data.helper;
    if (self.name === 'helper') channel.onmessage = countForTheOther;
  } else {
    run(e);
  }
};
