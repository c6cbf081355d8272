// The page in headless Chromium: its figures against the native handsim-exact's,
// bad input, simulations with a seed, stopping one, the keyboard, a narrow screen,
// and the README's screenshot.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { serveSite, startBrowser, runExact, root } from './harness.mjs';

let server;
let chromium;
let page;
const problems = [];  // console errors, page errors and failed requests, as they happen

before(async () => {
  server = await serveSite();
  chromium = await startBrowser();
  page = await chromium.browser.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  await page.setViewport({ width: 1000, height: 900 });
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

// Waits until the page has worked out what the form asks: the figures, which a worker
// works out, and the check of the trials.
async function settled() {
  await page.waitForFunction(
    () => ['exact', 'ends', 'simulation'].every((id) => document.getElementById(id).getAttribute('aria-busy') !== 'true'),
    { timeout: 30000 },
  );
}

// Replaces a field's text as a player would: select it all, then type; then waits
// for the page to work out what it shows.
async function type(field, text) {
  await page.focus(`#${field}`);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text !== '') await page.keyboard.type(text);
  await settled();
}

async function setGame({ need, keep, deck, hand }) {
  await type('need', need);
  await type('keep', keep);
  await type('deck', deck);
  await type('hand', hand);
}

const ORIGINAL = { need: '8,4,10', keep: '2', deck: '60', hand: '7' };

function options({ need, keep, deck, hand }) {
  return ['--need', need, '--keep', keep, '--deck', deck, '--hand', hand];
}

// handsim-exact's table rows, in its layout (each column as wide as its widest entry,
// two spaces apart; the figures right-aligned under their heads).
function layout(sections) {
  const heads = { label: '', uniform: 'uniform', program: 'program' };
  const entries = [heads, ...sections.flatMap((s) => s.rows)];
  const [label, uniform, program] = ['label', 'uniform', 'program'].map((key) => Math.max(...entries.map((r) => r[key].length)));
  const row = (r) => `  ${r.label.padEnd(label)}  ${r.uniform.padStart(uniform)}  ${r.program.padStart(program)}`;
  const lines = [row(heads)];
  sections.forEach((s, i) => {
    if (i > 0) lines.push('', s.title);
    for (const r of s.rows) lines.push(row(r));
  });
  return lines;
}

// The page's figures, read from what it shows: the description's words and the
// labels of its entries, and the table laid out as handsim-exact prints it.
async function shownFigures() {
  const { words, labels, sections } = await page.evaluate(() => ({
    words: [...document.querySelectorAll('#description :is(h3, dt, dd)')].map((e) => e.textContent).join(' '),
    labels: [...document.querySelectorAll('#description dt')].map((e) => e.textContent),
    sections: [...document.querySelectorAll('#report table')].map((t) => ({
      title: t.caption?.textContent ?? '',
      rows: [...t.tBodies[0].rows].map((r) => ({
        label: r.cells[0].textContent,
        uniform: r.cells[1].textContent,
        program: r.cells[2].textContent,
      })),
    })),
  }));
  return { words: words.split(/\s+/), labels, table: layout(sections) };
}

// The same of handsim-exact's output: its description, the lines before its second
// blank line, whose entries are the lines "  label  text"; then the table.
async function nativeFigures(args = []) {
  const lines = (await runExact(args)).replace(/\n$/, '').split('\n');
  const end = lines.indexOf('', lines.indexOf('') + 1);
  const description = lines.slice(0, end);
  return {
    words: description.join(' ').split(/\s+/).filter((w) => w !== ''),
    labels: description.map((l) => /^ {2}(\S+(?: \S+)*?) {2,}\S/.exec(l)?.[1]).filter((l) => l !== undefined),
    table: lines.slice(end + 1),
  };
}

// handsim-exact's output lines.
async function nativeLines(args = []) {
  return (await runExact(args)).replace(/\n$/, '').split('\n');
}

test('the page loads without an error and shows handsim-exact\'s figures for the original game', async () => {
  assert.deepEqual(problems, []);
  assert.deepEqual(await shownFigures(), await nativeFigures());
  const chain = (await nativeLines()).find((l) => l.trimStart().startsWith('with the redraw chain')).trim().split(/\s+/);
  assert.equal(await page.$eval('#chain-uniform', (e) => e.textContent), chain.at(-2));
  assert.equal(await page.$eval('#chain-program', (e) => e.textContent), chain.at(-1));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  // The chart: a bar for each size from the opening hand down to 3, and one for
  // uncounted, of handsim-exact's chances under the program's draw.
  const native = await nativeLines();
  const program = (label) => Number(native.find((l) => l.trimStart().startsWith(label)).trim().split(/\s+/).at(-1));
  const expected = [7, 6, 5, 4, 3].map((n) => program(`good hand of ${n} cards`)).concat(program('uncounted'));
  const bars = await page.$$eval('#chart svg rect', (r) => r.map((b) => Number(b.dataset.chance)));
  assert.equal(bars.length, expected.length);
  bars.forEach((b, i) => assert.ok(Math.abs(b - expected[i]) < 1e-12, `bar ${i}: ${b} against ${expected[i]}`));
});

const changedGames = [
  { need: '8,4,10', keep: '3', deck: '60', hand: '7' },  // a third kind-4 card
  { need: '7,5,10', keep: '2', deck: '60', hand: '7' },
  { need: '4,4,8', keep: '2', deck: '40', hand: '7' },   // a 40-card deck
  { need: '6,8', keep: '2', deck: '60', hand: '6' },     // two needed kinds, a 6-card hand
  { need: '4', keep: '0', deck: '20', hand: '3' },
  { need: '0,4', keep: '1', deck: '30', hand: '5' },     // a needed kind with no card: never good
];

test('a changed game shows handsim-exact\'s figures for that game', async (t) => {
  for (const game of changedGames) {
    await t.test(options(game).join(' '), async () => {
      await setGame(game);
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      assert.deepEqual(await shownFigures(), await nativeFigures(options(game)));
      const sizes = await page.$$eval('#chart svg rect', (r) => r.length);
      assert.equal(sizes, Number(game.hand) - 3 + 2);
    });
  }
  await setGame(ORIGINAL);
  assert.deepEqual(await shownFigures(), await nativeFigures());
});

// handsim-exact's message for bad options, without its name and the option.
async function nativeProblem(args) {
  try {
    await runExact(args);
  } catch (e) {
    assert.equal(e.code, 2);
    return /^handsim-exact: --\w+: (.*)$/m.exec(e.stderr)?.[1] ?? e.stderr;
  }
  assert.fail(`handsim-exact accepted ${args.join(' ')}`);
}

const badGames = [
  // field at fault, the game, and whether handsim-exact refuses it with the same words
  { field: 'deck', game: { ...ORIGINAL, deck: '101' }, same: true },
  { field: 'deck', game: { ...ORIGINAL, deck: '20' }, same: true },
  { field: 'hand', game: { ...ORIGINAL, hand: '8' }, same: true },
  { field: 'hand', game: { ...ORIGINAL, hand: '2' }, same: true },
  { field: 'deck', game: { need: '1', keep: '0', deck: '5', hand: '6' }, same: true },
  { field: 'keep', game: { need: '0', keep: '58', deck: '60', hand: '3' }, same: true },
  { field: 'need', game: { ...ORIGINAL, need: '8,4,10,2' }, same: true },
  { field: 'need', game: { ...ORIGINAL, need: '8,,10' }, same: true },
  { field: 'need', game: { ...ORIGINAL, need: '' }, same: true },
  { field: 'keep', game: { ...ORIGINAL, keep: '-1' }, same: true },
  { field: 'deck', game: { ...ORIGINAL, deck: 'sixty' }, same: true },
  { field: 'hand', game: { ...ORIGINAL, hand: '99999999999' }, same: true },
  { field: 'need', game: { ...ORIGINAL, need: '99999999999' }, same: true },
];

test('bad input shows the problem next to the field and no figures', async (t) => {
  for (const { field, game, same } of badGames) {
    await t.test(`${field}: ${options(game).join(' ')}`, async () => {
      await setGame(game);
      const shown = await page.evaluate((f) => ({
        error: document.querySelector('#error').textContent,
        problem: document.querySelector(`#${f}-problem`).textContent,
        invalid: document.querySelector(`#${f}`).getAttribute('aria-invalid'),
        others: ['need', 'keep', 'deck', 'hand'].filter((o) => o !== f)
          .map((o) => document.querySelector(`#${o}-problem`).textContent).join(''),
        chain: document.querySelector('#chain-uniform, #chain-program'),
        rows: document.querySelectorAll('#report tr').length,
        description: document.querySelector('#description').textContent,
        entries: document.querySelectorAll('#description dt').length,
        bars: document.querySelectorAll('#chart rect').length,
        simulate: document.querySelector('#simulate').disabled,
      }), field);
      assert.notEqual(shown.problem, '');
      assert.equal(shown.invalid, 'true');
      assert.equal(shown.others, '');
      assert.ok(shown.error.endsWith(shown.problem), shown.error);
      assert.equal(shown.chain, null);
      assert.equal(shown.rows, 0);
      assert.equal(shown.description, '');
      assert.equal(shown.entries, 0);
      assert.equal(shown.bars, 0);
      assert.equal(shown.simulate, true);
      if (same) assert.equal(shown.problem, await nativeProblem(options(game)));
    });
  }
  await setGame(ORIGINAL);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.deepEqual(await shownFigures(), await nativeFigures());
});

test('trials and seed out of range are refused next to their field', async (t) => {
  const cases = [
    ['trials', '0'], ['trials', '2000000001'], ['trials', 'many'], ['trials', ''],
    ['seed', '4294967296'], ['seed', '-1'], ['seed', '1.5'],
  ];
  for (const [field, text] of cases) {
    await t.test(`${field} ${JSON.stringify(text)}`, async () => {
      await type(field, text);
      assert.notEqual(await page.$eval(`#${field}-problem`, (e) => e.textContent), '');
      assert.equal(await page.$eval('#simulate', (e) => e.disabled), true);
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');  // the game is still valid
      await type(field, field === 'trials' ? '2,000,000,000' : '4294967295');
      assert.equal(await page.$eval(`#${field}-problem`, (e) => e.textContent), '');
      assert.equal(await page.$eval('#simulate', (e) => e.disabled), false);
    });
  }
});

test('a simulation whose trials would draw too many values is refused as handsim-exact refuses it', async () => {
  const endless = { need: '0', keep: '53', deck: '60', hand: '7' };
  await setGame(endless);
  await type('trials', '1000');
  const problem = await page.$eval('#trials-problem', (e) => e.textContent);
  const native = await nativeProblem([...options(endless), '--trials', '1000']);
  assert.equal(problem, native);
  assert.equal(await page.$eval('#simulate', (e) => e.disabled), true);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');  // the game itself is valid
  await type('trials', '10');
  assert.equal(await page.$eval('#trials-problem', (e) => e.textContent), '');
  await setGame(ORIGINAL);
});

// Runs a simulation from the form, started by pressing Enter in the seed field; the
// worker's timing and what the page shows.
async function simulate(trials, seed) {
  await type('trials', String(trials));
  await type('seed', String(seed));
  await page.evaluate(() => { document.querySelector('#simulated-count').textContent = ''; });
  await page.focus('#seed');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#simulated-count').textContent !== '', {
    timeout: 120000,
  });
  return page.evaluate(() => ({
    count: document.querySelector('#simulated-count').textContent,
    line: document.querySelector('#simulated-line').textContent,
    exact: document.querySelector('#simulated-exact').textContent,
    chance: document.querySelector('#simulated-chance').textContent,
    distance: document.querySelector('#simulated-distance').textContent,
    ms: Number(document.querySelector('#simulated-time').dataset.ms),
    time: document.querySelector('#simulated-time').textContent,
    progress: [document.querySelector('#progress').value, document.querySelector('#progress').max],
  }));
}

async function nativeLine(game, trials, seed) {
  const out = await runExact([...options(game), '--trials', String(trials), '--seed', String(seed)]);
  return out.split('\n').find((l) => l.startsWith('simulated: '));
}

test('a simulation of 200,000 trials with a seed counts what handsim-exact counts', async (t) => {
  const runs = [
    [ORIGINAL, 12345],
    [ORIGINAL, 4294967295],
    [{ need: '4,4,8', keep: '2', deck: '40', hand: '7' }, 7],
    [{ need: '6,8', keep: '3', deck: '60', hand: '6' }, 0],
  ];
  for (const [game, seed] of runs) {
    await t.test(`${options(game).join(' ')} --seed ${seed}`, async () => {
      await setGame(game);
      const shown = await simulate(200000, seed);
      const line = await nativeLine(game, 200000, seed);
      assert.equal(shown.line, line);
      assert.equal(shown.count, /^simulated: (\d+) good/.exec(line)[1]);
      assert.equal(shown.exact, await page.$eval('#chain-program', (e) => e.textContent));
      const [, share, distance] = /: ([0-9.]+), ([+-][0-9.]+) standard deviations/.exec(line);
      assert.equal(shown.chance, share);
      assert.equal(shown.distance, `${distance} standard deviations`);
      assert.deepEqual(shown.progress, [200000, 200000]);
    });
  }
  await setGame(ORIGINAL);
});

test('ten million trials of the original game: trials a second in the browser', async (t) => {
  // Not a time limit: the figure is reported, and the count checked against the native one.
  const seed = 42;
  const line = await nativeLine(ORIGINAL, 10000000, seed);
  const rates = [];
  for (let run = 0; run < 3; ++run) {
    const shown = await simulate(10000000, seed);
    assert.equal(shown.line, line);
    rates.push(Math.round(10000000 / (shown.ms / 1000)));
    t.diagnostic(`run ${run + 1}: ${(shown.ms / 1000).toFixed(3)} s, ${rates.at(-1)} trials a second (${shown.time})`);
  }
  t.diagnostic(`fastest: ${Math.max(...rates)} trials a second`);
});

test('a long simulation shows its progress and stops at once', async () => {
  await type('trials', '2000000000');
  await page.click('#simulate');
  await page.waitForFunction(() => document.querySelector('#progress').value > 0, { timeout: 30000 });
  // The page stays responsive while the worker runs.
  assert.equal(await page.evaluate(() => document.querySelector('#stop').disabled), false);
  await type('need', '8,4,9');
  assert.notEqual(await page.$eval('#chain-program', (e) => e.textContent), '');
  await type('need', '8,4,10');
  await page.click('#stop');
  const stopped = await page.evaluate(() => ({
    text: document.querySelector('#progress-text').textContent,
    stop: document.querySelector('#stop').disabled,
    simulate: document.querySelector('#simulate').disabled,
  }));
  assert.deepEqual(stopped, { text: 'stopped', stop: true, simulate: false });
  // A new worker runs the next simulation.
  const shown = await simulate(200000, 99);
  assert.equal(shown.line, await nativeLine(ORIGINAL, 200000, 99));
});

test('every input has a label and the keyboard reaches every control in order', async () => {
  const unlabelled = await page.$$eval('input', (inputs) => inputs.filter((i) => i.labels.length === 0).map((i) => i.id));
  assert.deepEqual(unlabelled, []);
  await page.focus('#need');
  const order = ['need'];
  for (let i = 0; i < 7; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  // Stop is reached too while a simulation runs; it is disabled now.
  assert.deepEqual(order, ['need', 'keep', 'deck', 'hand', 'trials', 'seed', 'new-seed', 'simulate']);
});

test('a narrow screen: nothing wider than 360 pixels', async () => {
  await page.setViewport({ width: 360, height: 740 });
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    report: document.querySelector('#report').scrollWidth,
    description: document.querySelector('#description').scrollWidth,
    room: document.querySelector('#description').clientWidth,
  }));
  assert.ok(widths.page <= 360, `the page is ${widths.page} px wide`);
  assert.ok(widths.report <= 360, `the figures are ${widths.report} px wide`);
  assert.ok(widths.description <= widths.room, `the description is ${widths.description} px wide in ${widths.room}`);
  await mkdir(path.join(root, 'build-web'), { recursive: true });
  await page.screenshot({ path: path.join(root, 'build-web', 'page-360.png'), fullPage: true });
  await page.setViewport({ width: 1000, height: 900 });
});

test('the screenshot for the README', async () => {
  await setGame(ORIGINAL);
  await simulate(10000000, 12345);
  await page.evaluate(() => document.activeElement.blur());
  await page.setViewport({ width: 900, height: 900 });
  const file = path.resolve(root, process.env.HANDSIM_SCREENSHOT ?? path.join('build-web', 'page.png'));
  await page.screenshot({ path: file, fullPage: true });
  assert.deepEqual(problems, []);
});
