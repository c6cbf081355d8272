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
const WARM_UP = [[], ['--group', 'A=8', '--group', 'B=8', '--group', 'res=20', '--good', 'A>=1 B>=1 res>=2', '--redraw-cards', '2']];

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

// Progress at most ten times a second: each report redraws the page's progress bar.
function throttled(report) {
  let last = performance.now();
  return (ended) => {
    const now = performance.now();
    if (now - last < 100) return;
    last = now;
    report(ended);
  };
}

// The helper's side: {game, seed, stretch} in over the channel, {count} or {failed}
// out; the trials it has counted so far go to the page as {second}.
async function countForTheOther(e) {
  try {
    const library = await ready;
    const { game, seed, stretch } = e.data;
    const report = throttled((ended) => postMessage({ type: 'progress', second: ended }));
    channel.postMessage({ count: library.countStretch(game, seed, stretch, report) });
  } catch (error) {
    channel.postMessage({ failed: String(error) });
  }
}

// The second half's count, from the helper.
function secondHalf(game, seed, stretch) {
  return new Promise((resolve, reject) => {
    channel.onmessage = (e) => (e.data.failed === undefined ? resolve(e.data.count) : reject(new Error(e.data.failed)));
    channel.postMessage({ game, seed, stretch });
  });
}

async function run(e) {
  const library = await ready;
  const { game, seed, trials } = e.data;
  const started = performance.now();
  const report = throttled((ended) => postMessage({ type: 'progress', ended }));
  const halves = channel === null ? null : library.halvesOf(game, trials);
  let result;
  let threads = 1;
  if (halves === null) {
    result = library.simulate(game, seed, trials, report);
  } else {
    threads = 2;
    const second = secondHalf(game, seed, halves.second);
    const first = library.countStretch(game, seed, halves.first,
      throttled((ended) => postMessage({ type: 'progress', first: ended })));
    result = library.finishHalves(game, seed, trials, first, await second, report);
  }
  const ms = performance.now() - started;
  postMessage({ type: 'done', ...result, ms, threads });
}

onmessage = (e) => {
  if (e.data.helper) {
    channel = e.data.helper;
    if (self.name === 'helper') channel.onmessage = countForTheOther;
  } else {
    // A run that throws (the library failing to load, say) tells the page, which
    // would otherwise wait for it.
    run(e).catch((error) => postMessage({ type: 'failed', message: String(error) }));
  }
};
