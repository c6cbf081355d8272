// Runs simulations for the page, off its main thread: one message {game, seed, trials}
// in (the game as handsim-exact's options), progress messages and one result out. The
// page ends the worker to stop a run.
//
// On a processor of two cores or more the page starts more copies of this file, the
// helpers, one fewer than the cores the browser reports, up to 8 workers in all, and
// hands this worker one end of a channel to each ({helpers: [port, ...]}) and each
// helper the other ({helper: port}). A long run then goes in as many pieces as there
// are workers: this worker runs the first while each helper runs one of the others,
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

// The channels to the helpers (this worker's), or to the worker (a helper's), once
// the page has handed them over.
let helpers = [];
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

// A helper's side: {game, seed, stretch, piece} in over the channel, {count} or
// {failed} out; the trials it has counted so far go to the page as {piece, ended}.
async function countForTheWorker(e) {
  try {
    const library = await ready;
    const { game, seed, stretch, piece } = e.data;
    const report = throttled((ended) => postMessage({ type: 'progress', piece, ended }));
    channel.postMessage({ count: library.countStretch(game, seed, stretch, report) });
  } catch (error) {
    channel.postMessage({ failed: String(error) });
  }
}

// A piece's count, from a helper.
function pieceOfHelper(port, game, seed, stretch, piece) {
  return new Promise((resolve, reject) => {
    port.onmessage = (e) => (e.data.failed === undefined ? resolve(e.data.count) : reject(new Error(e.data.failed)));
    port.postMessage({ game, seed, stretch, piece });
  });
}

async function run(e) {
  const library = await ready;
  const { game, seed, trials } = e.data;
  const started = performance.now();
  const report = throttled((ended) => postMessage({ type: 'progress', ended }));
  const pieces = helpers.length === 0 ? null : library.piecesOf(game, trials, helpers.length + 1);
  let result;
  let threads = 1;
  if (pieces === null) {
    result = library.simulate(game, seed, trials, report);
  } else {
    threads = pieces.length;
    const others = helpers.map((port, k) => pieceOfHelper(port, game, seed, pieces[k + 1], k + 1));
    const first = library.countStretch(game, seed, pieces[0],
      throttled((ended) => postMessage({ type: 'progress', piece: 0, ended })));
    result = library.finishPieces(game, seed, trials, [first, ...(await Promise.all(others))], report);
  }
  const ms = performance.now() - started;
  postMessage({ type: 'done', ...result, ms, threads });
}

onmessage = (e) => {
  if (e.data.helpers) {
    helpers = e.data.helpers;
  } else if (e.data.helper) {
    channel = e.data.helper;
    channel.onmessage = countForTheWorker;
  } else {
    // A run that throws (the library failing to load, say) tells the page, which
    // would otherwise wait for it.
    run(e).catch((error) => postMessage({ type: 'failed', message: String(error) }));
  }
};
