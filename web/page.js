// The page: reads the game from the form, checks it as the player types, shows the
// player's answer (under the best keep, which hands to keep), where trials end, a
// sweep of a count and every figure (worked out by the library, compiled to
// WebAssembly, in workers of their own so that typing never waits on them), and runs
// simulations in another worker and its helper.
import createHandsim from './handsim.js';
import { cell, fillForm, formFields, formOptions, groupOf, setLimits, setUpForm, showGameProblem } from './form.js';
import { addressFields, addressOf, addressOptions, commandOf, typedOptions } from './address.js';
import { endsChart, widthFor } from './charts.js';
import { openSweep, setUpSweep, showSweep, showSweepProblem, showSweepState, sweepOptions, toggleSweep } from './sweep.js';

const $ = (id) => document.getElementById(id);

// A count such as trials, where thousands may be grouped with commas, spaces or underscores.
function ungrouped(text) {
  return text.trim().replace(/[ ,_\u00a0\u202f]/g, '');
}

// The form's game as handsim-exact's options, and the problem the library finds in
// them as handsim-exact would ({option, index, message}; message '' when none) with
// the options it was found in, kept for the next read of the same options. An
// address's options that handsim-exact would refuse are the game until the player
// edits the form: the form cannot hold every refusal. A refused form's problem is the one handsim-exact finds in the
// command the page shows for it, which leaves the options at their defaults out, so
// that both blame the same option in the same words.
let lastGame = { key: null };
function readGame(library) {
  const game = refusedAddress ?? formOptions();
  const key = JSON.stringify(game);
  if (lastGame.key !== key) {
    let problem = library.problem(game);
    let problemIn = game;
    if (problem.message && !refusedAddress) {
      problemIn = typedOptions(formFields(), original);
      problem = library.problem(problemIn);
    }
    lastGame = { key, game, problem, problemIn };
  }
  return { game: lastGame.game, problem: lastGame.problem, problemIn: lastGame.problemIn };
}

// The problems of the trials' and the seed's text, read as handsim-exact reads them
// (each with a valid value for the other), with the original game, whose trials never
// draw too many values: whether the game in the form's would is worked out with its
// figures (Figures below). Each read checks a simulation's cost, so the last answer
// is kept for the next keystroke, which is most often in the game.
let runText = { key: null, problems: {} };
function runTextProblems(trials, seed) {
  const key = JSON.stringify([trials, seed]);
  if (runText.key !== key) {
    const problems = {};
    const checks = { trials: ['--trials', trials, '--seed', '0'], seed: ['--trials', '1', '--seed', seed] };
    for (const [field, run] of Object.entries(checks)) {
      const p = library.problem(run);
      if (p.option === field) problems[field] = p.message;
    }
    runText = { key, problems };
  }
  return runText.problems;
}

// Trials and seed, or their problems.
function readRun() {
  const trials = ungrouped($('trials').value);
  const seed = ungrouped($('seed').value);
  const problems = { ...runTextProblems(trials, seed) };
  if (!problems.trials && figures.trialsProblem) problems.trials = figures.trialsProblem;
  return { trials: Number(trials), seed: Number(seed), problems };
}

function showProblems(fields, problems) {
  for (const field of fields) {
    const input = $(field);
    const message = problems[field] ?? '';
    $(`${field}-problem`).textContent = message;
    if (message) input.setAttribute('aria-invalid', 'true');
    else input.removeAttribute('aria-invalid');
  }
}

// handsim-exact's description of the game, in lines of fixed-width text, as headings
// and lists that wrap on a narrow screen: a line "  label   text" becomes a term and
// its definition; a line indented further goes on with the definition above when it
// starts in the same column (a sentence wrapped), or adds one ("or ..." under "good
// hand"); a line at the margin heads a list, and a blank line ends one.
function showDescription(lines) {
  const shown = $('description');
  shown.replaceChildren();
  let list = null;
  let definition = null;
  let column = 0;
  for (const line of lines) {
    const text = line.trimStart();
    const indent = line.length - text.length;
    const entry = /^ {2}(\S+(?: \S+)*?) {2,}(\S.*)$/.exec(line);
    if (text === '') {
      list = null;
    } else if (indent === 0) {
      shown.append(cell('h3', text));
      list = null;
    } else if (entry) {
      if (!list) shown.append((list = document.createElement('dl')));
      definition = cell('dd', entry[2]);
      list.append(cell('dt', entry[1]), definition);
      column = line.length - entry[2].length;
    } else if (definition && indent === column) {
      definition.textContent += ` ${text}`;
    } else if (list) {
      definition = cell('dd', text);
      list.append(definition);
    }
  }
}

// The player's answer at the top, as handsim-exact prints it by default. Under the
// best keep, every trial keeps a hand: the goal's chance keeping the best hands stands
// in the place of the goal's of the hands kept, the player's own beside it when they
// are compared, and the hands to keep in a table of their own. Under the partial rule,
// the cards a failed opening hand puts back are listed in a section of their own, a
// link to it in the answer.
function showAnswer(answer, figures) {
  const best = answer.best.length > 0;
  $('answer-chance').textContent = answer.chance;
  $('answer-opening').textContent = answer.opening;
  $('answer-good').hidden = answer.keepsEveryTrial;  // the chance of keeping a good hand is then 1
  $('answer-words').textContent = answer.words;
  showBest(answer, figures);
  showMending(answer);
  // With turns, the goal first: by the last turn, and a bar for each turn.
  const turns = figures.laws.uniform.turns;
  $('answer-goal').hidden = answer.goal === null || !turns;
  $('answer-goal').classList.toggle('best', best);
  if (answer.goal === null || !turns) return;
  $('goal-kept').textContent = best ? answer.goal.all : answer.goal.kept;
  $('goal-kept').dataset.value = String(best ? turns.goal : turns.kept_by_turn.at(-1));
  $('goal-whose').textContent = best ? 'of trials' : 'of the hands kept';
  $('goal-all').textContent = answer.goal.all;
  $('goal-of-all').hidden = best;
  $('goal-own-note').hidden = answer.ownGoal === null;
  $('goal-own').textContent = answer.ownGoal ?? '';
  if (answer.ownGoal !== null) $('goal-own').dataset.value = String(figures.best.own.uniform);
  $('best-link').hidden = !best;
  $('goal-when').textContent = `by turn ${turns.turn}, on the ${turns.on}${best ? ', keeping the best hands' : ''}`;
  const bars = answer.goal.byTurn.map((t, i) => ({ label: t.label, chance: turns.kept_by_turn[i], text: t.chance }));
  $('goal-chart').replaceChildren(endsChart(bars, widthFor($('goal-chart'), 460), false, 'goal-chart',
    `The goal by each turn, ${best ? 'of trials' : 'of the hands kept'}`));
  $('goal-seen').textContent = `Cards a kept hand has seen by turn ${turns.turn}, on average: ${answer.goal.seen}`;
}

// handsim-exact's words before the cards a kept hand puts back, where they are not
// those the order of ties would.
const PUT_BACK = "putting back the other cards first, then the redraw cards, then the last group's, but";

const cardsKept = (n) => `at ${n} card${n === 1 ? '' : 's'}`;

// The best keep as a table, a row for each number of cards kept, from the opening hand
// down, as handsim-exact prints it: the hands to keep in a range's words, or listed
// under them where no range says it, and under the full rule the hands that put back
// other cards than the order of ties would. Hidden when the game keeps its own hands.
function showBest(answer, figures) {
  $('best').hidden = answer.best.length === 0;
  if (answer.best.length === 0) {
    $('best-table').replaceChildren();
    return;
  }
  const { turn, on } = figures.laws.uniform.turns;
  $('best-intro').textContent = `Every card equally likely: at each number of cards, the hands that give the goal by turn ${
    turn}, on the ${on}, its best chance. Any other hand is redrawn.`;
  const head = document.createElement('tr');
  head.append(cell('th', 'cards kept'), cell('th', 'the hands to keep'));
  for (const th of head.cells) th.scope = 'col';
  const thead = document.createElement('thead');
  thead.append(head);
  const body = document.createElement('tbody');
  for (const k of answer.best) {
    const row = document.createElement('tr');
    const kept = cell('th', cardsKept(k.keep));
    kept.scope = 'row';
    const hands = document.createElement('td');
    hands.append(cell('p', k.hands, 'keep'));
    const list = (lines, className) => {
      const ul = cell('ul', undefined, className);
      for (const line of lines) ul.append(cell('li', line));
      return ul;
    };
    if (k.listed.length > 0) hands.append(list(k.listed, 'listed'));
    if (k.putBack.length > 0) hands.append(cell('p', PUT_BACK, 'put-back'), list(k.putBack, 'put-back'));
    row.dataset.keep = String(k.keep);
    row.append(kept, hands);
    body.append(row);
  }
  $('best-table').replaceChildren(cell('caption', 'The best hands to keep, every card equally likely', 'visually-hidden'), thead, body);
}

// Under the partial rule, the cards a failed opening hand puts back, as handsim-exact
// prints them: what most put back, then the hands that put back otherwise, listed in a
// box of their own that scrolls when they are many. Hidden under the other rules.
function showMending(answer) {
  const { mending } = answer;
  $('mending').hidden = mending === null;
  $('mending-note').hidden = mending === null;
  $('mending-box').hidden = mending === null || mending.otherwise.length === 0;
  if (mending === null) {
    $('mending-rule').textContent = '';
    $('mending-list').replaceChildren();
    return;
  }
  $('mending-rule').textContent = `${mending.rule}${mending.otherwise.length > 0 ? ', but' : ''}`;
  $('mending-list').replaceChildren(...mending.otherwise.map((line) => cell('li', line)));
}

// The tables of handsim-exact's figures; the chance with the chain gets the stable
// ids, and the chances its full precision from the figures (as --format json writes
// them) in data-value.
function showReport(description, sections, figures) {
  showDescription(description);
  const report = $('report');
  report.replaceChildren();
  for (const section of sections) {
    const table = document.createElement('table');
    if (section.title) table.append(cell('caption', section.title));
    const head = document.createElement('tr');
    head.append(cell('th', ''), cell('th', 'uniform draw', 'number'), cell('th', "this program's draw", 'number'));
    table.append(cell('thead', ''));
    table.tHead.append(head);
    const body = document.createElement('tbody');
    for (const row of section.rows) {
      const tr = document.createElement('tr');
      const label = cell('th', row.label);
      label.scope = 'row';
      const uniform = cell('td', row.uniform, 'number');
      const program = cell('td', row.program, 'number');
      const key = { 'opening hand alone': 'opening', 'with the redraw chain': 'chain' }[row.label];
      if (key) {
        uniform.dataset.value = String(figures.laws.uniform[key]);
        program.dataset.value = String(figures.laws.program[key]);
      }
      if (key === 'chain') {
        uniform.id = 'chain-uniform';
        program.id = 'chain-program';
      }
      tr.append(label, uniform, program);
      body.append(tr);
    }
    table.append(body);
    report.append(table);
  }
}

// Where trials end, every card equally likely: the chances from the figures (as
// --format json writes them), in the answer's words and percent. The best keep keeps
// a hand at the last, and so does the partial rule with turns: no trial ends without
// one, and the answer has no line for those that keep none.
function showEnds(answer, figures) {
  const law = figures.laws.uniform;
  const best = answer.best.length > 0;
  const keepsEvery = answer.keepsEveryTrial;
  const chances = [...law.good_with.map((g) => g.chance), law.uncounted];
  const bars = answer.ends.map((e, i) => ({ label: e.label, chance: chances[i], text: e.chance }));
  $('ends-hint').textContent = best
    ? 'The share of trials that end with a hand kept at each number of cards, keeping the best hands, every card equally likely.'
    : keepsEvery ? 'The share of trials that end with a hand kept at each number of cards, every card equally likely.'
      : 'The share of trials that end with a good hand kept at each number of cards, and of those that keep none, every card equally likely.';
  $('chart').replaceChildren(endsChart(bars, widthFor($('chart'), 460), !keepsEvery));
  $('redraws').textContent = `Redraws a trial takes, on average: ${answer.redraws}`;
}

// A worker asked one thing at a time: while it works, only the latest request waits,
// and an answer to a request that is no longer the latest is dropped.
class LatestOnly {
  constructor(onAnswer, onError) {
    this.worker = new Worker(new URL('./figures.js', import.meta.url), { type: 'module' });
    this.worker.onmessage = (e) => this.answered(e.data);
    this.worker.onerror = onError;
    this.onAnswer = onAnswer;
    this.asked = 0;        // the id of the latest request
    this.inWorker = false;
    this.waiting = null;   // the latest request not yet posted
  }

  ask(request) {
    const asked = { ...request, id: ++this.asked };
    if (this.inWorker) {
      this.waiting = asked;
    } else {
      this.post(asked);
    }
  }

  // Forgets what was asked: any answer on its way is dropped.
  drop() {
    ++this.asked;
    this.waiting = null;
  }

  post(request) {
    this.inWorker = true;
    this.worker.postMessage(request);
  }

  answered(answer) {
    this.inWorker = false;
    if (this.waiting) {
      this.post(this.waiting);
      this.waiting = null;
    }
    if (answer.id === this.asked) this.onAnswer(answer);
  }
}

// The game's figures, worked out in a worker of their own: the main thread only reads
// and checks the form. One request at a time is in the worker; while it works, only
// the latest game asked for waits, and answers for a game no longer in the form are
// dropped. The figures on show stay, marked busy, until the new ones come.
class Figures {
  constructor() {
    this.worker = new LatestOnly((answer) => this.onAnswer(answer), (e) => {
      $('loading').hidden = false;
      $('loading').textContent = `The figures could not be worked out: ${e.message}`;
    });
    this.askedFor = null;  // the game of the latest request
    this.shown = null;     // the game whose figures are on show
    this.trialsProblem = '';
    this.current = false;  // the figures and the trials' check are the form's
  }

  // Asks for the figures of a valid game, and what handsim-exact says of `trials`
  // of it (text, or null when the trials are wrong already).
  ask(game, trials) {
    this.askedFor = JSON.stringify(game);
    this.current = false;
    this.busy(this.askedFor !== this.shown, true);
    this.worker.ask({ game, trials });
  }

  // Forgets what was asked: the game is invalid.
  drop() {
    this.worker.drop();
    this.shown = null;
    this.trialsProblem = '';
    this.current = true;
    this.busy(false, false);
  }

  busy(figures, run) {
    $('exact').setAttribute('aria-busy', String(figures));
    $('ends').setAttribute('aria-busy', String(figures));
    $('best').setAttribute('aria-busy', String(figures));
    $('mending').setAttribute('aria-busy', String(figures));
    $('simulation').setAttribute('aria-busy', String(run));
  }

  onAnswer(answer) {
    if (this.askedFor !== this.shown) {
      showAnswer(answer.answer, answer.figures);
      showReport(answer.description, answer.report, answer.figures);
      showEnds(answer.answer, answer.figures);
      this.shown = this.askedFor;
      $('figures').dataset.ms = String(answer.ms);
    }
    this.trialsProblem = answer.trialsProblem;
    this.current = true;
    this.busy(false, false);
    refreshRunButton();
    document.body.dataset.ready = 'true';
  }
}

// A sweep's figures, worked out in a worker of their own beside the game's, so that
// a long sweep never holds the game's figures up.
class Sweeps {
  constructor() {
    this.worker = new LatestOnly((answer) => this.onAnswer(answer), (e) => showSweepProblem(`The sweep could not be worked out: ${e.message}`));
  }

  ask(options) {
    $('sweep').setAttribute('aria-busy', 'true');
    this.worker.ask({ sweep: options });
  }

  drop() {
    this.worker.drop();
    $('sweep').setAttribute('aria-busy', 'false');
  }

  onAnswer(answer) {
    showSweep(answer.sweep);
    $('sweep-chart').dataset.ms = String(answer.ms);
    $('sweep').setAttribute('aria-busy', 'false');
    showSweepState(false);
  }
}

// The sweep of a game (its options, or null when the game is invalid): its problem
// beside its fields, or its figures asked for. While the sweep cannot be answered,
// the last one answered stays on show, dimmed.
function updateSweep(game) {
  const options = sweepOptions();
  if (options.length === 0 || game === null) {
    sweeps.drop();
    showSweepProblem('');
    showSweepState(options.length > 0);
    return;
  }
  const problem = library.problem([...game, ...options]);
  showSweepProblem(problem.message);
  if (problem.message) {
    sweeps.drop();
    showSweepState(true);
  } else {
    sweeps.ask([...game, ...options]);
    showSweepState($('sweep-table').childElementCount === 0 || $('sweep').classList.contains('stale'));
  }
}

// The problem of the game in the form, beside its field and in the error line; its
// figures asked for when it is valid. While the form holds a problem the last valid
// game's figures stay on show, dimmed and marked as such, so that typing never
// blanks the answer; an address refused from the start shows none.
function update(library) {
  const { problem, problemIn } = readGame(library);
  $('error').textContent = showGameProblem(problem, problemIn);
  const valid = !problem.message;
  const onShow = $('report').childElementCount > 0;
  $('figures').hidden = !valid && !onShow;
  $('ends').hidden = !valid && !onShow;
  $('answer').hidden = !valid && !onShow;
  $('answer-stale').hidden = valid || !onShow;
  document.querySelector('main').classList.toggle('stale', !valid && onShow);
  if (valid) {
    askFigures();
  } else {
    figures.drop();
    document.body.dataset.ready = 'true';
  }
  updateSweep(valid ? readGame(library).game : null);
  return valid;
}

// Asks for the figures of the form's valid game, with its trials' check.
function askFigures() {
  const trials = ungrouped($('trials').value);
  const wrong = runTextProblems(trials, ungrouped($('seed').value)).trials !== undefined;
  figures.ask(readGame(library).game, wrong ? null : trials);
}

function randomSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

const grouped = (n) => n.toLocaleString('en-US');

// The most workers a simulation runs in at once.
const MOST_WORKERS = 8;

// Simulations run in a worker of their own, which, on a processor of two cores or
// more, runs a long run in pieces, one in each of as many helper workers as the
// browser reports cores beside it, up to MOST_WORKERS in all (the worker talks to
// each over a channel of their own); stopping a run ends them all. Workers that
// failed are started again at the next run, not at once, so that a page whose
// workers cannot load does not start them over and over.
class Simulator {
  constructor() {
    this.worker = null;
    this.helpers = [];
    this.running = false;
    this.startWorkers();
  }

  startWorkers() {
    const url = new URL('./worker.js', import.meta.url);
    const started = () => {
      const w = new Worker(url, { type: 'module' });
      w.onmessage = (e) => this.onMessage(e.data);
      w.onerror = (e) => this.failed(e.message);
      return w;
    };
    this.worker = started();
    const cores = Math.min(navigator.hardwareConcurrency || 1, MOST_WORKERS);
    const ports = [];
    for (let k = 1; k < cores; ++k) {
      const helper = started();
      const channel = new MessageChannel();
      helper.postMessage({ helper: channel.port2 }, [channel.port2]);
      ports.push(channel.port1);
      this.helpers.push(helper);
    }
    if (ports.length > 0) this.worker.postMessage({ helpers: ports }, ports);
  }

  // Ends the workers, whatever they are doing.
  endWorkers() {
    this.worker?.terminate();
    for (const helper of this.helpers) helper.terminate();
    this.worker = null;
    this.helpers = [];
  }

  failed(message) {
    this.endWorkers();
    if (!this.running) return;
    this.finish();
    $('progress-text').textContent = `the simulation failed: ${message}`;
  }

  start(game, seed, trials, exact) {
    if (this.worker === null) this.startWorkers();
    this.running = true;
    this.run = { game, seed, trials, exact };
    this.pieces = [];
    $('simulate').disabled = true;
    $('stop').disabled = false;
    $('progress').max = trials;
    $('progress').value = 0;
    $('progress-text').textContent = `0 of ${grouped(trials)} trials`;
    this.worker.postMessage({ game, seed, trials });
  }

  stop() {
    if (!this.running) return;
    this.endWorkers();
    this.startWorkers();
    this.finish();
    $('progress-text').textContent = 'stopped';
  }

  finish() {
    this.running = false;
    $('stop').disabled = true;
    refreshRunButton();
  }

  // Progress comes as trials ended ({ended}), or, while a run goes in pieces, as the
  // trials each piece has counted so far ({piece, ended}), their sum about the trials
  // of the run counted so far.
  showProgress(m) {
    const { trials } = this.run;
    let { ended } = m;
    if (m.piece !== undefined) {
      this.pieces[m.piece] = m.ended;
      ended = Math.min(this.pieces.reduce((sum, n) => sum + (n ?? 0), 0), trials);
    }
    $('progress').value = ended;
    $('progress-text').textContent = `${grouped(ended)} of ${grouped(trials)} trials`;
  }

  onMessage(m) {
    if (!this.running) return;
    if (m.type === 'progress') {
      this.showProgress(m);
    } else if (m.type === 'failed') {
      this.failed(m.message);
    } else if (m.type === 'done') {
      const { trials, seed, exact } = this.run;
      this.finish();
      $('progress').value = trials;
      $('progress-text').textContent = `${grouped(trials)} of ${grouped(trials)} trials`;
      showResult(m, trials, seed, exact);
    }
  }
}

// The simulated count beside the exact chance; the share and the distance are the
// ones handsim-exact prints in its line.
function showResult(m, trials, seed, exact) {
  $('simulated-count').textContent = String(m.good);
  $('simulated-trials').textContent = `${grouped(trials)} trials, seed ${seed}`;
  $('simulated-chance').textContent = m.share.toFixed(12);
  $('simulated-distance').textContent = `${m.away >= 0 ? '+' : ''}${m.away.toFixed(2)} standard deviations`;
  $('simulated-exact').textContent = exact;
  const seconds = m.ms / 1000;
  $('simulated-time').textContent =
    `${seconds.toFixed(2)} s, ${grouped(Math.round(trials / seconds))} trials a second (${m.path} path${
      m.threads > 1 ? `, ${m.threads} threads` : ''})`;
  $('simulated-time').dataset.ms = String(m.ms);
  $('simulated-line').textContent = m.line;
  $('result').hidden = false;
}

let library = null;
let simulator = null;
let figures = null;
let sweeps = null;
let original = null;         // the original game's settings, the form's defaults
let refusedAddress = null;   // the options of an address handsim-exact would refuse, until an edit
let seedChosen = false;      // the seed is the player's, not the one the page drew

// The simulation's settings in the address and the command: the trials unless they
// are the page's default, and the seed with them once the player chose it (typed it,
// asked for a new one, opened it in an address or ran a simulation with it).
function runOptions() {
  const text = (field) => {
    const t = ungrouped($(field).value);
    return /^\d{1,10}$/.test(t) ? String(Number(t)) : t;
  };
  const out = [];
  if (seedChosen || text('trials') !== $('trials').defaultValue) out.push('--trials', text('trials'));
  if (seedChosen) out.push('--seed', text('seed'));
  return out;
}

// The address and the command line for the question in the form: a valid game's
// options as handsim-exact's options_of writes them, else the form's text; the
// address replaced, with no history entry per keystroke. An address that
// handsim-exact would refuse stays as opened until the player edits the form.
function showQuestion() {
  let options = refusedAddress;
  if (!options) {
    const { game, problem } = readGame(library);
    options = problem.message ? typedOptions(formFields(), original) : library.optionsOf(game);
    // A sweep is worked out exactly: the command asks it, or the simulation, and the
    // address holds both.
    const address = addressOf([...options, ...sweepOptions(), ...runOptions()]);
    options = [...options, ...(sweepOptions().length > 0 ? sweepOptions() : runOptions())];
    if (address !== `${location.pathname}${location.search}`) {
      history.replaceState(null, '', address);
      $('copy-status').textContent = '';
    }
  }
  $('command').textContent = commandOf(options);
}

// Copies text to the clipboard, and says so; where the page may not use the
// clipboard (an http address other than this machine's), by the older way of a
// selection copied.
async function copy(text, what) {
  let copied = false;
  try {
    await navigator.clipboard.writeText(text);
    copied = true;
  } catch {
    const button = document.activeElement;
    const area = Object.assign(document.createElement('textarea'), { value: text, readOnly: true });
    area.className = 'visually-hidden';
    document.body.append(area);
    area.select();
    try {
      copied = document.execCommand('copy');
    } catch {
      copied = false;
    }
    area.remove();
    button?.focus();
  }
  $('copy-status').textContent = copied ? `${what} copied` : `The clipboard is out of reach: copy the ${what.toLowerCase()} by hand`;
}

// The game and the simulation's settings of the page's address, in the form.
function openAddress() {
  const asked = addressOptions(location.search);
  if (library.problem(asked.game).message) {
    fillForm(addressFields(asked.game, original), original);
    refusedAddress = asked.game;
  } else {
    fillForm(library.fieldsOf(asked.game), original);
  }
  if (asked.sweep !== null) openSweep(asked.sweep, asked.target);
  if (asked.trials !== null) $('trials').value = asked.trials;
  if (asked.seed !== null) {
    $('seed').value = asked.seed;
    seedChosen = true;
  }
}

function refreshRunButton() {
  const gameValid = $('error').textContent === '' && library !== null;
  const run = readRun();
  showProblems(['trials', 'seed'], run.problems);
  $('simulate').disabled = !gameValid || !figures.current || Object.keys(run.problems).length > 0 ||
    (simulator?.running ?? false);
}

async function main() {
  $('seed').value = String(randomSeed());
  $('simulate').disabled = true;
  library = await createHandsim();
  $('loading').hidden = true;
  setLimits(library.limits());
  original = library.fieldsOf([]);
  openAddress();
  simulator = new Simulator();
  figures = new Figures();
  sweeps = new Sweeps();

  // A group's count swept (row: its row; null: the redraw cards), from the count six
  // either side within what the deck allows, or the sweep ended when it is that one.
  const onSweep = (row) => {
    const { game, problem } = readGame(library);
    const group = row === null ? null : groupOf(row);
    const count = Number(group === null ? $('redraw-cards').value : group.cards) || 0;
    const range = problem.message ? { from: Math.max(0, count - 6), to: count + 6 }
      : library.sweepRange(game, group === null ? -1 : group.index);
    const started = toggleSweep(row, range);
    updateSweep(problem.message ? null : game);
    showQuestion();
    if (started) $('sweep-from').focus();
  };
  setUpForm(() => {
    refusedAddress = null;
    update(library);
    refreshRunButton();
    showQuestion();
  }, onSweep);
  setUpSweep(() => {
    const { game, problem } = readGame(library);
    updateSweep(problem.message ? null : game);
    showQuestion();
  });
  $('trials').addEventListener('input', () => {
    figures.trialsProblem = '';
    if ($('error').textContent === '') askFigures();
    refreshRunButton();
    showQuestion();
  });
  $('seed').addEventListener('input', () => {
    seedChosen = true;
    refreshRunButton();
    showQuestion();
  });
  $('new-seed').addEventListener('click', () => {
    $('seed').value = String(randomSeed());
    seedChosen = true;
    refreshRunButton();
    showQuestion();
  });
  $('copy-link').addEventListener('click', () => copy(location.href, 'Link'));
  $('copy-command').addEventListener('click', () => copy($('command').textContent, 'Command'));
  $('simulation').addEventListener('submit', (e) => {
    e.preventDefault();
    const { game, problem } = readGame(library);
    const run = readRun();
    if (problem.message || Object.keys(run.problems).length > 0 || !figures.current ||
        simulator.running) return;
    simulator.start(game, run.seed, run.trials, $('chain-program').textContent);
    seedChosen = true;
    showQuestion();
  });
  $('stop').addEventListener('click', () => simulator.stop());

  update(library);
  refreshRunButton();
  showQuestion();
}

main().catch((e) => {
  $('loading').textContent = `The calculator could not be loaded: ${e.message}`;
  throw e;
});
