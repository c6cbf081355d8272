// The page: reads the game from the form, checks it as the player types, shows the
// exact figures and where trials end (worked out by the library, compiled to
// WebAssembly), and runs simulations in a worker.
import createHandsim from './handsim.js';

const GAME_FIELDS = ['need', 'keep', 'deck', 'hand'];
const SVG = 'http://www.w3.org/2000/svg';

const $ = (id) => document.getElementById(id);

// A count such as trials, where thousands may be grouped with commas, spaces or underscores.
function ungrouped(text) {
  return text.trim().replace(/[ ,_\u00a0\u202f]/g, '');
}

// The form's game as handsim-exact's options, and the field at fault with its
// problem: the library reads and checks them as handsim-exact does.
function readGame(library) {
  const game = GAME_FIELDS.flatMap((field) => [`--${field}`, $(field).value.trim()]);
  const problems = {};
  const p = library.problem(game);
  if (p.message) problems[GAME_FIELDS.includes(p.option) ? p.option : GAME_FIELDS[0]] = p.message;
  return { game, problems };
}

// Trials and seed, or their problems, read with the game's options as handsim-exact
// reads them (each with a valid value for the other); a valid game whose trials would
// draw too many values is refused too.
function readRun(game) {
  const trials = ungrouped($('trials').value);
  const seed = ungrouped($('seed').value);
  const problems = {};
  const checks = { trials: ['--trials', trials, '--seed', '0'], seed: ['--trials', '1', '--seed', seed] };
  for (const [field, run] of Object.entries(checks)) {
    const p = library.problem([...(game ?? []), ...run]);
    if (p.option === field) problems[field] = p.message;
  }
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

function cell(tag, text, className) {
  const c = document.createElement(tag);
  c.textContent = text;
  if (className) c.className = className;
  return c;
}

// The tables of handsim-exact's figures; the chance with the chain gets the stable ids.
function showReport(library, game) {
  $('description').textContent = library.describe(game).join('\n');
  const report = $('report');
  report.replaceChildren();
  for (const section of library.exactReport(game)) {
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
      if (row.label === 'with the redraw chain') {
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

function svg(tag, attributes, text) {
  const e = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

// Horizontal bars, one a way a trial ends, scaled to the largest share.
function showChart(library, game) {
  const ends = library.trialEnds(game);
  const bars = ends.good.map((e) => ({ label: `good, ${e.size} cards`, value: e.chance, good: true }));
  bars.push({ label: 'uncounted', value: ends.uncounted, good: false });
  const width = 360;
  const labelWidth = 104;
  const valueWidth = 64;
  const barHeight = 24;
  const gap = 8;
  const height = bars.length * (barHeight + gap);
  const largest = Math.max(...bars.map((b) => b.value), 1e-12);
  const chart = svg('svg', {
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    'aria-labelledby': 'chart-title',
    preserveAspectRatio: 'xMinYMin meet',
  });
  chart.append(svg('title', { id: 'chart-title' },
    'Where trials end: ' + bars.map((b) => `${b.label} ${(100 * b.value).toFixed(2)} %`).join(', ')));
  bars.forEach((b, i) => {
    const y = i * (barHeight + gap);
    const length = ((width - labelWidth - valueWidth) * b.value) / largest;
    chart.append(svg('text', { x: labelWidth - 8, y: y + barHeight / 2, class: 'bar-label' }, b.label));
    chart.append(svg('rect', {
      x: labelWidth, y, width: Math.max(length, 1), height: barHeight,
      class: b.good ? 'bar good' : 'bar uncounted',
      'data-chance': String(b.value),
    }));
    chart.append(svg('text', { x: labelWidth + length + 6, y: y + barHeight / 2, class: 'bar-value' },
      `${(100 * b.value).toFixed(2)} %`));
  });
  $('chart').replaceChildren(chart);
}

// The figures of the game in the form, or its problems and no figures.
function update(library) {
  const { game, problems } = readGame(library);
  showProblems(GAME_FIELDS, problems);
  const first = GAME_FIELDS.find((f) => problems[f]);
  $('error').textContent = first ? `${$(first).labels[0].textContent}: ${problems[first]}` : '';
  const valid = !first;
  $('figures').hidden = !valid;
  $('ends').hidden = !valid;
  if (valid) {
    showReport(library, game);
    showChart(library, game);
  } else {
    $('description').textContent = '';
    $('report').replaceChildren();
    $('chart').replaceChildren();
  }
  return valid;
}

function randomSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

const grouped = (n) => n.toLocaleString('en-US');

// Simulations run in a worker of their own; stopping one ends its worker.
class Simulator {
  constructor() {
    this.worker = null;
    this.running = false;
    this.startWorker();
  }

  startWorker() {
    this.worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    this.worker.onmessage = (e) => this.onMessage(e.data);
    this.worker.onerror = (e) => {
      this.finish();
      $('progress-text').textContent = `the simulation failed: ${e.message}`;
    };
  }

  start(game, seed, trials, exact) {
    this.running = true;
    this.run = { game, seed, trials, exact };
    $('simulate').disabled = true;
    $('stop').disabled = false;
    $('progress').max = trials;
    $('progress').value = 0;
    $('progress-text').textContent = `0 of ${grouped(trials)} trials`;
    this.worker.postMessage({ game, seed, trials });
  }

  stop() {
    if (!this.running) return;
    this.worker.terminate();
    this.startWorker();
    this.finish();
    $('progress-text').textContent = 'stopped';
  }

  finish() {
    this.running = false;
    $('stop').disabled = true;
    refreshRunButton();
  }

  onMessage(m) {
    if (m.type === 'progress') {
      $('progress').value = m.ended;
      $('progress-text').textContent = `${grouped(m.ended)} of ${grouped(this.run.trials)} trials`;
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
    `${seconds.toFixed(2)} s, ${grouped(Math.round(trials / seconds))} trials a second (${m.path} path)`;
  $('simulated-time').dataset.ms = String(m.ms);
  $('simulated-line').textContent = m.line;
  $('result').hidden = false;
}

let library = null;
let simulator = null;

function refreshRunButton() {
  const gameValid = $('error').textContent === '' && library !== null;
  const run = readRun(gameValid ? readGame(library).game : null);
  showProblems(['trials', 'seed'], run.problems);
  $('simulate').disabled = !gameValid || Object.keys(run.problems).length > 0 || (simulator?.running ?? false);
}

async function main() {
  $('seed').value = String(randomSeed());
  $('simulate').disabled = true;
  library = await createHandsim();
  $('loading').hidden = true;
  const original = library.originalGame();
  $('need').value = original.need;
  for (const field of ['keep', 'deck', 'hand']) $(field).value = String(original[field]);
  simulator = new Simulator();

  for (const field of GAME_FIELDS) {
    $(field).addEventListener('input', () => {
      update(library);
      refreshRunButton();
    });
  }
  for (const field of ['trials', 'seed']) $(field).addEventListener('input', refreshRunButton);
  $('new-seed').addEventListener('click', () => {
    $('seed').value = String(randomSeed());
    refreshRunButton();
  });
  $('simulation').addEventListener('submit', (e) => {
    e.preventDefault();
    const { game, problems } = readGame(library);
    const run = readRun(game);
    if (Object.keys(problems).length > 0 || Object.keys(run.problems).length > 0 || simulator.running) return;
    simulator.start(game, run.seed, run.trials, $('chain-program').textContent);
  });
  $('game').addEventListener('submit', (e) => e.preventDefault());
  $('stop').addEventListener('click', () => simulator.stop());

  update(library);
  refreshRunButton();
  document.body.dataset.ready = 'true';
}

main().catch((e) => {
  $('loading').textContent = `The calculator could not be loaded: ${e.message}`;
  throw e;
});
