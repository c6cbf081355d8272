// The page in headless Chromium: its figures against the native handsim-exact's for
// games opened from their address and entered from the keyboard, the command line it
// shows run natively, bad addresses and bad input, simulations with a seed, stopping
// one, the keyboard, a narrow screen, how long the figures take, and the README's
// screenshot.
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
  await chromium.browser.defaultBrowserContext()
    .overridePermissions(new URL(server.url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await open('');
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

// A game as the form holds it, every setting as text: the original game's unless changed.
const ORIGINAL = {
  groups: [['kind-1', '8'], ['kind-2', '4'], ['kind-3', '10']],
  good: [],
  keep: '2',
  deck: '60',
  hand: '7',
  redraw: 'smaller',
  downTo: '3',
};
const game = (changes) => ({ ...ORIGINAL, ...changes });

// The same game as handsim-exact's options, every setting given.
function options(g) {
  return [
    ...g.groups.flatMap(([name, cards]) => ['--group', `${name}=${cards}`]),
    ...g.good.flatMap((terms) => ['--good', terms]),
    '--redraw-cards', g.keep, '--deck', g.deck, '--hand', g.hand, '--redraw', g.redraw, '--down-to', g.downTo,
  ];
}

// Waits until the page has worked out what the form asks: the figures, which a worker
// works out, and the check of the trials.
async function settled() {
  await page.waitForFunction(
    () => ['exact', 'ends', 'simulation'].every((id) => document.getElementById(id).getAttribute('aria-busy') !== 'true'),
    { timeout: 30000 },
  );
}

// Opens the page at an address ('' for the bare page, else '?...') and waits for it.
async function open(query) {
  await page.goto(`${server.url}${query}`);
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
  await settled();
}

// The address of handsim-exact's options: each option a query parameter of its name
// without the dashes, values as given; --compare, which takes none, a parameter without one.
function queryOf(args) {
  const params = new URLSearchParams();
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--compare') params.append('compare', '');
    else params.append(args[i].replace(/^--/, ''), args[++i]);
  }
  return `?${params}`;
}

// The options an address asks, each parameter NAME=VALUE as handsim-exact's --NAME=VALUE,
// compare without a value as --compare.
function addressArgs(query) {
  return [...new URLSearchParams(query)].map(([name, value]) => (name === 'compare' && value === '' ? '--compare' : `--${name}=${value}`));
}

// The page's address now, its path and query.
const shownAddress = () => page.evaluate(() => `${location.pathname}${location.search}`);

// Splits a command line into words as a POSIX shell does, for the quoting a command
// shown to be pasted uses: single quotes, double quotes and backslashes. A character
// a shell would treat specially outside quotes fails the test: the command would not
// run as shown.
function shellWords(line) {
  const words = [];
  let word = null;
  for (let i = 0; i < line.length; ++i) {
    const c = line[i];
    if (c === ' ') {
      if (word !== null) words.push(word);
      word = null;
    } else if (c === "'") {
      const end = line.indexOf("'", i + 1);
      assert.ok(end > i, `an unclosed quote in ${line}`);
      word = (word ?? '') + line.slice(i + 1, end);
      i = end;
    } else if (c === '"') {
      word ??= '';
      for (++i; line[i] !== '"'; ++i) {
        assert.ok(i < line.length, `an unclosed quote in ${line}`);
        if (line[i] === '\\' && '"\\$`'.includes(line[i + 1])) ++i;
        else assert.ok(!'$`'.includes(line[i]), `${line[i]} in double quotes in ${line}`);
        word += line[i];
      }
    } else if (c === '\\') {
      word = (word ?? '') + line[++i];
    } else {
      assert.ok(!/[|&;<>()$`*?[\]#~{}!\t\n]/.test(c), `an unquoted ${c} in ${line}`);
      word = (word ?? '') + c;
    }
  }
  if (word !== null) words.push(word);
  return words;
}

// The command line the page shows, split into words; it starts with handsim-exact.
async function shownCommand() {
  const words = shellWords(await page.$eval('#command', (c) => c.textContent));
  assert.equal(words[0], 'handsim-exact');
  return words.slice(1);
}

const focused = () => page.evaluate(() => document.activeElement?.id ?? '');
const exists = async (id) => (await page.$(`#${id}`)) !== null;

async function pressWith(modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// Replaces the focused field's text as a player would: select it all, then type.
async function retype(text) {
  await pressWith('Control', 'a');
  await page.keyboard.press('Backspace');
  if (text !== '') await page.keyboard.type(text);
}

// Moves to a field by the keyboard and replaces its text.
async function retypeField(id, text) {
  await tabTo(id);
  await retype(text);
}

// Moves the focus with Tab, or Shift+Tab when the control comes before it, to the
// control with this id.
async function tabTo(id) {
  for (let i = 0; i < 100; ++i) {
    const where = await page.evaluate((wanted) => {
      const target = document.getElementById(wanted);
      const active = document.activeElement ?? document.body;
      if (!target) return 'missing';
      if (target === active) return 'here';
      return active.compareDocumentPosition(target) & Node.DOCUMENT_POSITION_FOLLOWING ? 'ahead' : 'behind';
    }, id);
    if (where === 'here') return;
    assert.notEqual(where, 'missing', `no #${id}`);
    if (where === 'ahead') await page.keyboard.press('Tab');
    else await pressWith('Shift', 'Tab');
  }
  assert.fail(`Tab never reaches #${id} (at #${await focused()})`);
}

// Replaces a field's text from the keyboard, then waits for the page to work out what it shows.
async function type(field, text) {
  await tabTo(field);
  await retype(text);
  await settled();
}

// Rows of the groups or of the acceptable hands: each row's first field filled in
// turn by `fill`, rows added with the button that adds one (the focus then on its
// first field) and the rows beyond removed with their buttons.
async function enterRows(prefix, first, add, wanted, fill) {
  for (let i = 0; i < wanted.length; ++i) {
    if (await exists(`${prefix}-${i}${first}`)) {
      await tabTo(`${prefix}-${i}${first}`);
    } else {
      await tabTo(add);
      await page.keyboard.press('Enter');
      assert.equal(await focused(), `${prefix}-${i}${first}`);
    }
    await fill(wanted[i]);
  }
  while (await exists(`${prefix}-${wanted.length}${first}`)) {
    await tabTo(`${prefix}-${wanted.length}-remove`);
    await page.keyboard.press('Enter');
  }
}

// Enters a game from the keyboard alone, from wherever the focus is: Tab and
// Shift+Tab between the controls, Enter on the buttons and on the folded part's
// summary, the arrow keys between the redraw rules, and typing.
async function enterGame(g) {
  await enterRows('group', '-name', 'add-group', g.groups, async ([name, cards]) => {
    await retype(name);
    await page.keyboard.press('Tab');
    assert.match(await focused(), /^group-\d-cards$/);
    await retype(cards);
  });
  for (const [field, key] of [['redraw-cards', 'keep'], ['deck', 'deck'], ['hand', 'hand']]) {
    await tabTo(field);
    await retype(g[key]);
  }
  if (!(await page.$eval('#rules', (d) => d.open))) {
    await tabTo('rules-summary');
    await page.keyboard.press('Enter');
  }
  await enterRows('good', '', 'add-good', g.good, retype);
  // Tab reaches the rule checked, or the first when none is.
  const checked = await page.evaluate(() => document.querySelector('input[name="redraw"]:checked')?.id);
  await tabTo(checked ?? 'redraw-smaller');
  if ((await focused()) !== `redraw-${g.redraw}`) await page.keyboard.press(g.redraw === 'full' ? 'ArrowDown' : 'ArrowUp');
  if (!(await page.$eval(`#redraw-${g.redraw}`, (r) => r.checked))) await page.keyboard.press('Space');
  await tabTo('down-to');
  await retype(g.downTo);
  await settled();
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
// labels of its entries, the table laid out as handsim-exact prints it, the chart's
// chances, and the chances the table's cells hold at full precision.
async function shownFigures() {
  const { words, labels, sections, bars, values } = await page.evaluate(() => ({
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
    bars: [...document.querySelectorAll('#chart svg rect')].map((b) => Number(b.dataset.chance)),
    values: [...document.querySelectorAll('#report td[data-value]')].map((c) => Number(c.dataset.value)),
  }));
  return { words: words.split(/\s+/), labels, table: layout(sections), bars, values };
}

// handsim-exact's output lines with every figure, as the page shows them.
async function nativeLines(args = []) {
  return (await runExact(['--details', ...args])).replace(/\n$/, '').split('\n');
}

// The same of handsim-exact's output: its description, the lines before its second
// blank line, whose entries are the lines "  label  text"; the table; and from its
// JSON (--format json, read by JSON.parse) where a trial ends every card equally
// likely, the chart's chances, and the chances of the opening hand and of the chain
// under both laws, as the table's cells hold them.
async function nativeFigures(args = []) {
  const lines = await nativeLines(args);
  const end = lines.indexOf('', lines.indexOf('') + 1);
  const description = lines.slice(0, end);
  const { laws } = JSON.parse(await runExact([...args, '--format', 'json']));
  return {
    words: description.join(' ').split(/\s+/).filter((w) => w !== ''),
    labels: description.map((l) => /^ {2}(\S+(?: \S+)*?) {2,}\S/.exec(l)?.[1]).filter((l) => l !== undefined),
    table: lines.slice(end + 1),
    bars: [...laws.uniform.good_with.map((g) => g.chance), laws.uniform.uncounted],
    values: [laws.uniform.opening, laws.program.opening, laws.uniform.chain, laws.program.chain],
  };
}

// The page's figures are handsim-exact's: its text to the digit, and its chances
// to 15 decimals. The page's library sums in WebAssembly's 128-bit long double where
// the native one sums in the x87's 80 bits, so that the last of the JSON's 17 digits
// may differ.
function assertSameFigures(shown, native) {
  const { bars, values, ...rest } = shown;
  assert.deepEqual(rest, (({ bars: _, values: __, ...nativeRest }) => nativeRest)(native));
  for (const [name, got, want] of [['bar', bars, native.bars], ['chance', values, native.values]]) {
    assert.equal(got.length, want.length, name);
    got.forEach((g, i) => assert.ok(Math.abs(g - want[i]) <= 1e-15, `${name} ${i}: ${g} against ${want[i]}`));
  }
}

// handsim-exact's default answer: {chance, opening, words}, its first lines being the
// game in words.
async function nativeAnswer(args = []) {
  const lines = (await runExact(args)).replace(/\n$/, '').split('\n');
  const [, chance, opening] = /^Chance of keeping a good hand: (.*) \(the opening hand alone: (.*)\)$/.exec(
    lines.find((l) => l.startsWith('Chance of keeping')));
  return { chance, opening, words: lines.slice(0, lines.indexOf('')).join(' ') };
}

async function shownAnswer() {
  return page.evaluate(() => ({
    chance: document.querySelector('#answer-chance').textContent,
    opening: document.querySelector('#answer-opening').textContent,
    words: document.querySelector('#answer-words').textContent,
  }));
}

// Where an element lies in the window: whether all of it is in view.
const inView = (selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return r.top >= 0 && r.bottom <= window.innerHeight && r.height > 0;
});

test('the page loads without an error and shows handsim-exact\'s figures for the original game', async () => {
  assert.deepEqual(problems, []);
  assertSameFigures(await shownFigures(), await nativeFigures());
  const chain = (await nativeLines()).find((l) => l.trimStart().startsWith('with the redraw chain')).trim().split(/\s+/);
  assert.equal(await page.$eval('#chain-uniform', (e) => e.textContent), chain.at(-2));
  assert.equal(await page.$eval('#chain-program', (e) => e.textContent), chain.at(-1));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  // A bar for each size from the opening hand down to 3, and one for uncounted.
  assert.equal((await shownFigures()).bars.length, 6);
  // The form holds the original game, its good hands and redraw rule folded away;
  // the address is the bare page and the command handsim-exact alone.
  assert.equal(await page.$eval('#rules', (d) => d.open), false);
  assert.equal(await shownAddress(), '/');
  assert.equal(await page.$eval('#command', (c) => c.textContent), 'handsim-exact');
});

// Games a player asks, and what each shows of the form's reach.
const GAMES = [
  ['a third redraw card', game({ keep: '3' })],
  ['one more of the second kind', game({ groups: [['kind-1', '7'], ['kind-2', '5'], ['kind-3', '10']] })],
  ['a 40-card deck', game({ groups: [['kind-1', '4'], ['kind-2', '4'], ['kind-3', '8']], deck: '40' })],
  ['two groups, a 6-card hand', game({ groups: [['kind-1', '6'], ['kind-2', '8']], hand: '6' })],
  ['one group, a 3-card hand', game({ groups: [['kind-1', '4']], keep: '0', deck: '20', hand: '3' })],
  ['a group with no card: never good', game({ groups: [['kind-1', '0'], ['kind-2', '4']], keep: '1', deck: '30', hand: '5' })],
  ['named groups, a count above one', game({
    groups: [['A', '8'], ['B', '8'], ['res', '20']], good: ['A>=1 B>=1 res>=2'],
  })],
  ['several acceptable hands', game({
    groups: [['combo', '4'], ['tutor', '4']], good: ['combo>=2', 'combo>=1 tutor>=1'], keep: '3',
  })],
  ['the full rule down to 5', game({
    groups: [['A', '8'], ['B', '8'], ['res', '20']], good: ['A>=1 B>=1 res>=2'], redraw: 'full', downTo: '5',
  })],
  ['a 100-card deck', game({
    groups: [['lands', '40'], ['dragon', '4'], ['removal', '8']],
    good: ['lands>=2 lands<=4 dragon>=1', 'lands>=3 removal>=2'],
    keep: '0', deck: '100', redraw: 'full', downTo: '5',
  })],
  ['at most and exactly', game({ groups: [['res', '24'], ['sit', '6']], good: ['res>=2 res<=4 sit=0'], keep: '0' })],
  ['six groups, the slowest game to work out', game({
    groups: [['a', '1'], ['b', '2'], ['c', '3'], ['d', '5'], ['e', '8'], ['f', '13']],
    good: ['a>=1 b<=1', 'c=1 d>=2', 'e<=3 f>=1'],
    keep: '4', deck: '100', redraw: 'full', downTo: '1',
  })],
];
const SLOWEST = GAMES.at(-1)[1];
const NAMED = GAMES[6][1];  // named groups, a count above one

// A best keep whose table lists hands where no range says them and, under the full
// rule, the cards some put back.
const BEST_LISTING = ['--deck', '40', '--group', 'lands=17', '--group', 'spells=10', '--keep', '1', '--good', 'best', '--turn', '3', '--on',
  'draw', '--goal', 'lands>=3 spells>=1', '--redraw', 'full', '--down-to', '5'];

const addresses = new Map();  // each game's address, as the page writes it once opened

test('games opened from their address show handsim-exact\'s figures, and the command shown runs natively to them', async (t) => {
  for (const [name, g] of [['the original game', ORIGINAL], ...GAMES]) {
    await t.test(name, async () => {
      await open(queryOf(options(g)));
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      const native = await nativeFigures(options(g));
      assertSameFigures(await shownFigures(), native);
      // The command shown, run natively, prints the same: the figures and the description.
      const command = await shownCommand();
      assert.deepEqual(await nativeLines(command), await nativeLines(options(g)));
      // The page writes the address in the options of the command it shows, the ones at
      // their defaults left out, and that address opens the same game.
      const address = await shownAddress();
      assert.deepEqual(addressArgs(new URL(address, server.url).search), pairsJoined(command));
      addresses.set(name, address);
      await open(new URL(address, server.url).search);
      assertSameFigures(await shownFigures(), native);
      assert.equal(await shownAddress(), address);
    });
  }
  assert.equal(addresses.get('the original game'), '/');
  // handsim-exact's options left at their defaults are left out of the address, and
  // --need written where it says the same.
  assert.equal(addresses.get('one more of the second kind'), '/?need=7%2C5%2C10');
  assert.equal(addresses.get('a third redraw card'), '/?redraw-cards=3');
});

// Options as pairs ["--deck", "100"] written as single arguments "--deck=100"; --compare alone.
function pairsJoined(args) {
  const out = [];
  for (let i = 0; i < args.length; ++i) out.push(args[i] === '--compare' ? args[i] : `${args[i]}=${args[++i]}`);
  return out;
}

test('an address written by hand, with an option at its default', async () => {
  const query = '?deck=60&group=A%3D8&group=B%3D8&group=res%3D20&good=A%3E%3D1+B%3E%3D1+res%3E%3D2&redraw=full&down-to=5';
  await open(query);
  const args = ['--deck', '60', '--group', 'A=8', '--group', 'B=8', '--group', 'res=20', '--good', 'A>=1 B>=1 res>=2',
    '--redraw', 'full', '--down-to', '5'];
  assertSameFigures(await shownFigures(), await nativeFigures(args));
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(args));
  // deck=60 is the default: left out of the address the page writes.
  assert.equal(await shownAddress(),
    '/?group=A%3D8&group=B%3D8&group=res%3D20&good=A%3E%3D1+B%3E%3D1+res%3E%3D2&redraw=full&down-to=5');
});

test('the same games entered from the keyboard alone give the same address and figures', async (t) => {
  for (const [name, g] of GAMES) {
    await t.test(name, async () => {
      if (!addresses.has(name)) {  // the test of games opened from their address did not run
        await open(queryOf(options(g)));
        addresses.set(name, await shownAddress());
      }
      await open('');
      const entries = await page.evaluate(() => history.length);
      await enterGame(g);
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      assert.equal(await shownAddress(), addresses.get(name));
      assertSameFigures(await shownFigures(), await nativeFigures(options(g)));
      // The address followed the form without a history entry per keystroke.
      assert.equal(await page.evaluate(() => history.length), entries);
    });
  }
});

test('games entered from the keyboard show handsim-exact\'s figures for them', async (t) => {
  for (const [name, g] of GAMES) {
    await t.test(name, async () => {
      await enterGame(g);
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      const shown = await shownFigures();
      assertSameFigures(shown, await nativeFigures(options(g)));
      assert.equal(shown.bars.length, Number(g.hand) - Number(g.downTo) + 2);
    });
  }
  await enterGame(ORIGINAL);
  assertSameFigures(await shownFigures(), await nativeFigures());
});

test('groups and acceptable hands come and go from the keyboard, from one to the most and from none to the most', async () => {
  // The most of each, as handsim-exact's --help gives them.
  const help = await runExact(['--help']);
  const mostGroups = Number(/once for each group, 1 to (\d+),/.exec(help)[1]);
  const mostGood = Number(/repeat for each, up to (\d+) /.exec(help)[1]);
  await enterGame(game({ groups: [['A', '1']], good: ['A>=1'] }));
  assert.equal(await page.$eval('#group-0-remove', (b) => b.disabled), true);  // a game has a group at least
  const names = Array.from({ length: mostGroups }, (_, i) => String.fromCharCode(65 + i));
  await enterGame(game({ groups: names.map((n) => [n, '1']), good: ['A>=1'] }));
  assert.equal(await page.$eval('#add-group', (b) => b.disabled), true);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  // Removing a row moves the focus to the row now in its place.
  await tabTo('group-2-remove');
  await page.keyboard.press('Enter');
  assert.equal(await focused(), 'group-2-name');
  assert.equal(await page.$eval('#group-2-name', (i) => i.value), 'D');
  assert.equal(await page.$eval('#add-group', (b) => b.disabled), false);
  const most = Array.from({ length: mostGood }, (_, k) => `A=${k % 2}`);
  await enterGame(game({ groups: [['A', '1']], good: most }));
  assert.equal(await page.$eval('#add-good', (b) => b.disabled), true);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assertSameFigures(await shownFigures(), await nativeFigures(options(game({ groups: [['A', '1']], good: most }))));
  // The last acceptable hand removed, the focus goes to the one before.
  await tabTo(`good-${mostGood - 1}-remove`);
  await page.keyboard.press('Enter');
  assert.equal(await focused(), `good-${mostGood - 2}`);
  await enterGame(ORIGINAL);
});

// handsim-exact's message for bad options, without its name and the option.
async function nativeProblem(args) {
  try {
    await runExact(args);
  } catch (e) {
    assert.equal(e.code, 2);
    return /^handsim-exact: (?:--[\w-]+: )?(.*)$/m.exec(e.stderr)?.[1] ?? e.stderr;
  }
  assert.fail(`handsim-exact accepted ${args.join(' ')}`);
}

// What the page shows of a problem at a place (its element is PLACE-problem).
async function shownProblem(place) {
  return page.evaluate((at) => ({
    error: document.querySelector('#error').textContent,
    problem: document.getElementById(`${at}-problem`).textContent,
    others: [...document.querySelectorAll('#game .problem:not(#error)')]
      .filter((e) => e.id !== `${at}-problem`).map((e) => e.textContent).join(''),
    invalid: [...document.querySelectorAll('#game [aria-invalid="true"]')].map((e) => e.id),
    chain: document.querySelector('#chain-uniform, #chain-program'),
    rows: document.querySelectorAll('#report tr').length,
    description: document.querySelector('#description').textContent,
    bars: document.querySelectorAll('#chart rect').length,
    simulate: document.querySelector('#simulate').disabled,
    stale: !document.querySelector('#answer-stale').hidden && document.querySelector('main').classList.contains('stale'),
    answer: !document.querySelector('#answer').hidden,
  }), place);
}

// The problem beside its place and in the error line after the place's label, and no
// figures of the game refused: where a valid game came before, its figures stay on
// show, marked as the last valid game's (stale); an address refused from the start
// shows none.
async function assertRefused(place, invalid, native, stale) {
  const shown = await shownProblem(place);
  assert.equal(shown.problem, native);
  assert.equal(shown.others, '');
  assert.ok(shown.error.endsWith(`: ${shown.problem}`), shown.error);
  assert.deepEqual(shown.invalid, invalid);
  assert.equal(shown.stale, stale);
  assert.equal(shown.answer, stale);
  if (stale) {
    assert.notEqual(shown.chain, null);
    assert.ok(shown.rows > 0 && shown.bars > 0 && shown.description !== '');
  } else {
    assert.equal(shown.chain, null);
    assert.equal(shown.rows, 0);
    assert.equal(shown.description, '');
    assert.equal(shown.bars, 0);
  }
  assert.equal(shown.simulate, true);
  return shown;
}

const group = (i) => [`group-${i}-name`, `group-${i}-cards`];
const AB = [['A', '8'], ['B', '4']];
// Each kind of problem of the options unit that the form can hold: the place at
// fault, the inputs marked invalid, the game, and the error line's label.
const BAD_GAMES = [
  ['deck', ['deck'], game({ deck: '101' }), 'Cards in the deck'],
  ['deck', ['deck'], game({ deck: '20' }), 'Cards in the deck'],  // smaller than its groups
  ['deck', ['deck'], game({ deck: '23' }), 'Cards in the deck'],  // smaller than its groups and redraw cards
  ['group-1', group(1), game({ groups: [['A', '8'], ['B', '60']] }), 'Group 2'],  // the group that does not fit
  ['redraw-cards', ['redraw-cards'], game({ groups: [['A', '8']], keep: '53' }), 'Redraw cards'],  // the groups fit, the redraw cards not
  ['deck', ['deck'], game({ groups: [['kind-1', '1']], keep: '0', deck: '5', hand: '6' }), 'Cards in the deck'],
  ['deck', ['deck'], game({ deck: 'sixty' }), 'Cards in the deck'],
  ['hand', ['hand'], game({ hand: '8' }), 'Opening hand'],
  ['hand', ['hand'], game({ hand: '2' }), 'Opening hand'],
  ['hand', ['hand'], game({ hand: '99999999999' }), 'Opening hand'],
  ['redraw-cards', ['redraw-cards'], game({ keep: '-1' }), 'Redraw cards'],
  ['redraw-cards', ['redraw-cards'], game({ groups: [['kind-1', '0']], keep: '58', hand: '3' }), 'Redraw cards'],  // a trial never ends
  ['down-to', ['down-to'], game({ downTo: '8' }), 'Down to'],
  ['down-to', ['down-to'], game({ downTo: '0' }), 'Down to'],
  ['down-to', ['down-to'], game({ hand: '5', downTo: '6' }), 'Down to'],
  ['group-1', group(1), game({ groups: [['A', '8'], ['B', '']] }), 'Group 2'],      // the count missing
  ['group-0', group(0), game({ groups: [['A', 'eight']] }), 'Group 1'],
  ['group-0', group(0), game({ groups: [['A', '-1']] }), 'Group 1'],
  ['group-2', group(2), game({ groups: [...AB, ['C', '99999999999']] }), 'Group 3'],
  ['group-0', group(0), game({ groups: [['', '8']] }), 'Group 1'],
  ['group-0', group(0), game({ groups: [['1A', '8']] }), 'Group 1'],
  ['group-1', group(1), game({ groups: [['A', '8'], ['A B', '4']] }), 'Group 2'],
  ['group-0', group(0), game({ groups: [['abcdefghijklmnopq', '8']] }), 'Group 1'],  // 17 characters
  ['group-1', group(1), game({ groups: [['A', '8'], ['A', '4']] }), 'Group 2'],       // named twice
  ['good-0', ['good-0'], game({ groups: AB, good: [''] }), 'Acceptable hand 1'],
  ['good-0', ['good-0'], game({ groups: AB, good: ['A>=1 X>=1'] }), 'Acceptable hand 1'],
  ['good-1', ['good-1'], game({ groups: AB, good: ['A>=1', 'A>=3 A<=1'] }), 'Acceptable hand 2'],
  ['good-0', ['good-0'], game({ groups: AB, good: ['A=>1'] }), 'Acceptable hand 1'],
  ['good-0', ['good-0'], game({ groups: AB, good: ['A>=x'] }), 'Acceptable hand 1'],
  ['good-0', ['good-0'], game({ groups: AB, good: ['A>=-1'] }), 'Acceptable hand 1'],
  ['good-0', ['good-0'], game({ groups: AB, good: ['>=1'] }), 'Acceptable hand 1'],
];

test('bad input shows handsim-exact\'s problem beside the field and no figures', async (t) => {
  for (const [place, invalid, g, label] of BAD_GAMES) {
    await t.test(`${place}: ${options(g).join(' ')}`, async () => {
      await enterGame(g);
      // handsim-exact's words for the command the page shows, which leaves the
      // options at their defaults out, as a player would type it.
      const shown = await assertRefused(place, invalid, await nativeProblem(await shownCommand()), true);
      assert.equal(shown.error, `${label}: ${shown.problem}`);
    });
  }
  await enterGame(ORIGINAL);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assertSameFigures(await shownFigures(), await nativeFigures());
});

// Addresses handsim-exact's options would refuse, some in ways the form cannot hold
// (an option twice, one that is no option, --need with --group): the problem's place,
// the inputs marked invalid, and the error line's label.
const BAD_ADDRESSES = [
  ['?group=A8', 'group-0', group(0), 'Group 1'],                                  // a malformed group
  ['?group=A%3D8&group=A%3D4', 'group-1', group(1), 'Group 2'],                  // a name twice
  [`?${['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((n) => `group=${n}%3D1`).join('&')}`, 'group-6', group(6), 'Group 7'],
  ['?group=A%3D8&good=X%3E%3D1', 'good-0', ['good-0'], 'Acceptable hand 1'],     // no such group
  ['?group=A%3D8&good=', 'good-0', ['good-0'], 'Acceptable hand 1'],             // an empty condition
  ['?group=A%3D8&good=A%3E%3D3+A%3C%3D1', 'good-0', ['good-0'], 'Acceptable hand 1'],
  [`?group=A%3D8${'&good=A%3E%3D1'.repeat(9)}`, 'good-8', ['good-8'], 'Acceptable hand 9'],
  ['?redraw=sideways', 'redraw', ['redraw-smaller', 'redraw-full', 'redraw-same', 'redraw-partial'], 'Redraw rule'],
  ['?redraws=-1', 'most-redraws', ['most-redraws'], 'Redraws at most'],
  ['?free=101', 'free-redraws', ['free-redraws'], 'Free redraws'],
  ['?down-to=9', 'down-to', ['down-to'], 'Down to'],
  ['?deck=101', 'deck', ['deck'], 'Cards in the deck'],
  ['?deck=20', 'deck', ['deck'], 'Cards in the deck'],
  ['?deck=60&deck=50', 'deck', ['deck'], 'Cards in the deck'],                   // given twice
  ['?need=8%2C4%2C10%2C2', 'groups', [], 'Groups'],
  ['?need=8%2C%2C10', 'groups', [], 'Groups'],
  ['?need=8%2C4&group=A%3D8', 'groups', [], 'Groups'],
  ['?foo=1', 'game', [], 'The address'],
  ['?help=1', 'game', [], 'The address'],
];

// What handsim-exact prints for options or how it refuses them: {refused, lines}.
async function nativeOutcome(args) {
  try {
    return { refused: null, lines: await nativeLines(args) };
  } catch {
    return { refused: await nativeProblem(args), lines: null };
  }
}

test('a bad address shows its problem beside the field, and the form\'s first edit makes the form the question', async (t) => {
  for (const [query, place, invalid, label] of BAD_ADDRESSES) {
    await t.test(query, async () => {
      await open(query);
      const native = await nativeProblem(addressArgs(query));
      const shown = await assertRefused(place, invalid, native, false);
      assert.equal(shown.error, `${label}: ${native}`);
      // The address stays as opened, and the command shown is refused natively in the same words.
      assert.equal(await shownAddress(), `/${query}`);
      assert.equal(await nativeProblem(await shownCommand()), native);
      // An edit (the opening hand typed again) makes the form's settings the question:
      // the page shows what handsim-exact does for the command it now shows.
      await type('hand', '7');
      const command = await shownCommand();
      const now = await nativeOutcome(command);
      if (now.refused !== null) {
        assert.ok((await page.$eval('#error', (e) => e.textContent)).endsWith(`: ${now.refused}`));
      } else {
        assert.equal(await page.$eval('#error', (e) => e.textContent), '');
        assertSameFigures(await shownFigures(), await nativeFigures(command));
      }
      // The address now holds the options of that command.
      assert.deepEqual(addressArgs(await page.evaluate(() => location.search)), pairsJoined(command));
    });
  }
  await open('');
});

test('the simulation\'s settings in the address: a seeded run of a game the engine does not hold counts what the shown command counts', async () => {
  const args = options(NAMED);
  await open(`${queryOf(args)}&trials=200000&seed=2024`);
  assert.equal(await page.$eval('#trials', (i) => i.value), '200000');
  assert.equal(await page.$eval('#seed', (i) => i.value), '2024');
  const command = await shownCommand();
  assert.deepEqual(command.slice(-4), ['--trials', '200000', '--seed', '2024']);
  await tabTo('simulate');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#simulated-count').textContent !== '', { timeout: 120000 });
  const line = (await nativeLines(command)).find((l) => l.startsWith('simulated: '));
  assert.equal(await page.$eval('#simulated-line', (e) => e.textContent), line);
  assert.equal(await page.$eval('#simulated-count', (e) => e.textContent), /^simulated: (\d+) good/.exec(line)[1]);
  // The bare page: a run puts the trials and the seed it ran with in the address.
  await open('');
  await type('trials', '1000');
  assert.equal(await shownAddress(), '/?trials=1000');
  const seed = await page.$eval('#seed', (i) => i.value);
  await tabTo('simulate');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#simulated-count').textContent !== '', { timeout: 120000 });
  assert.equal(await shownAddress(), `/?trials=1000&seed=${seed}`);
  assert.deepEqual(await shownCommand(), ['--trials', '1000', '--seed', seed]);
  // A bad trials count in an address is refused beside the field; the game is still valid.
  await open('?trials=0');
  assert.equal(await page.$eval('#trials-problem', (e) => e.textContent), await nativeProblem(['--trials', '0']));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  await open('');
});

test('Copy link and Copy command put the address and the command on the clipboard', async () => {
  await open(queryOf(options(GAMES[7][1])));
  await tabTo('copy-link');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#copy-status').textContent !== '');
  assert.equal(await page.$eval('#copy-status', (e) => e.textContent), 'Link copied');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await page.evaluate(() => location.href));
  await tabTo('copy-command');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#copy-status').textContent === 'Command copied');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, await page.$eval('#command', (c) => c.textContent));
  assert.deepEqual(await nativeLines(shellWords(copied).slice(1)), await nativeLines(options(GAMES[7][1])));
  await open('');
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
  const endless = game({ groups: [['kind-1', '0']], keep: '53' });
  await enterGame(endless);
  await type('trials', '1000');
  const problem = await page.$eval('#trials-problem', (e) => e.textContent);
  const native = await nativeProblem([...options(endless), '--trials', '1000']);
  assert.equal(problem, native);
  assert.equal(await page.$eval('#simulate', (e) => e.disabled), true);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');  // the game itself is valid
  await type('trials', '10');
  assert.equal(await page.$eval('#trials-problem', (e) => e.textContent), '');
  await enterGame(ORIGINAL);
});

// Runs a simulation from the form, started by pressing Enter in the seed field; the
// worker's timing and what the page shows.
async function simulate(trials, seed) {
  await type('trials', String(trials));
  await type('seed', String(seed));
  await page.evaluate(() => { document.querySelector('#simulated-count').textContent = ''; });
  await page.keyboard.press('Enter');
  // Polled on each change of the page rather than each frame, so that the waiting
  // takes no processor time from the workers being timed.
  await page.waitForFunction(() => document.querySelector('#simulated-count').textContent !== '', {
    polling: 'mutation',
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

async function nativeLine(g, trials, seed) {
  const out = await runExact([...options(g), '--trials', String(trials), '--seed', String(seed)]);
  return out.split('\n').find((l) => l.startsWith('simulated: '));
}

test('a simulation of 200,000 trials with a seed counts what handsim-exact counts', async (t) => {
  const runs = [
    ['the original game', ORIGINAL, 12345],
    ['the original game, the largest seed', ORIGINAL, 4294967295],
    ['a 40-card deck', GAMES[2][1], 7],
    ['two groups, three redraw cards', game({ groups: [['kind-1', '6'], ['kind-2', '8']], keep: '3', hand: '6' }), 0],
    // Games the vector engine does not hold, run on the plain trial loop.
    ['a count above one', NAMED, 2024],
    ['the full rule, several acceptable hands in 100 cards', GAMES[9][1], 31],
  ];
  for (const [name, g, seed] of runs) {
    await t.test(`${name}: ${options(g).join(' ')} --seed ${seed}`, async () => {
      await enterGame(g);
      const shown = await simulate(200000, seed);
      const line = await nativeLine(g, 200000, seed);
      assert.equal(shown.line, line);
      assert.equal(shown.count, /^simulated: (\d+) good/.exec(line)[1]);
      assert.equal(shown.exact, await page.$eval('#chain-program', (e) => e.textContent));
      const [, share, distance] = /: ([0-9.]+), ([+-][0-9.]+) standard deviations/.exec(line);
      assert.equal(shown.chance, share);
      assert.equal(shown.distance, `${distance} standard deviations`);
      assert.deepEqual(shown.progress, [200000, 200000]);
      t.diagnostic(`${name}: ${shown.time}`);
    });
  }
  await enterGame(ORIGINAL);
});

test('a run of 300,000 trials or more goes in pieces, a worker each, and counts what handsim-exact counts', async (t) => {
  // As many workers at once as the browser reports cores, up to 8, where it reports
  // two or more: piece k of n from where k n-ths of the trials are expected to have
  // ended, each joined to the one before where the two first start a trial on the
  // same value.
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  const threads = Math.min(cores, 8);
  t.diagnostic(`navigator.hardwareConcurrency: ${cores}`);
  const runs = [
    ['the original game', ORIGINAL, 3],
    ['the original game, another seed', ORIGINAL, 4000000000],
    ['a count above one, on the plain loop', NAMED, 17],
    ['the full rule down to 5', GAMES[8][1], 1234],
    ['six groups, the slowest game to work out', SLOWEST, 5],
  ];
  for (const [name, g, seed] of runs) {
    await t.test(`${name}: ${options(g).join(' ')} --seed ${seed}`, async () => {
      await enterGame(g);
      const shown = await simulate(300000, seed);
      assert.equal(shown.line, await nativeLine(g, 300000, seed));
      assert.deepEqual(shown.progress, [300000, 300000]);
      assert.ok(shown.time.endsWith(threads >= 2 ? ` path, ${threads} threads)` : ' path)'), shown.time);
      t.diagnostic(`${name}: ${shown.time}`);
    });
  }
  await enterGame(ORIGINAL);
});

test('every path this module runs counts what handsim-exact counts, for every game of the table', async (t) => {
  const paths = await page.evaluate(async () => (await (await import('./handsim.js')).default()).paths());
  assert.ok(paths.includes('wasm128') && paths.includes('plain'), `paths: ${paths}`);
  const ran = new Map();  // the path that ran each game when wasm128 was asked for
  for (const [name, g] of [['the original game', ORIGINAL], ...GAMES.slice(0, -1)]) {
    const seed = 977;
    const native = /^simulated: (\d+) good/.exec(await nativeLine(g, 30000, seed))[1];
    const counts = await page.evaluate(async (args, seed, paths) => {
      const library = await (await import('./handsim.js')).default();
      return paths.map((p) => library.countOn(args, seed, 30000, p));
    }, options(g), seed, paths);
    t.diagnostic(`${name}: ${counts.map((c, i) => `${paths[i]} ${c.good} (ran ${c.path})`).join(', ')}`);
    for (const c of counts) assert.equal(String(c.good), native, name);
    ran.set(name, counts[paths.indexOf('wasm128')].path);
  }
  // The SIMD128 kernels build kind-set tables under the smaller rule; the games
  // with counts go to the plain loop, which runs them faster here.
  assert.equal(ran.get('the original game'), 'wasm128');
  assert.equal(ran.get('a 40-card deck'), 'wasm128');
  assert.equal(ran.get('named groups, a count above one'), 'plain');
  assert.equal(ran.get('the full rule down to 5'), 'plain');
});

// A worker of the tests' own that counts ten million trials of a game on one path,
// on one thread, reporting nothing on the way: {ms, good, path}.
async function startTimingWorker() {
  await page.evaluate(async () => {
    const source = `import createHandsim from '${new URL('./handsim.js', location.href)}';
      const library = await createHandsim();
      for (const game of [[], ['--group', 'A=8', '--group', 'B=8', '--group', 'res=20', '--good', 'A>=1 B>=1 res>=2', '--redraw-cards', '2']]) {
        library.countOn(game, 1, 200000, 'wasm128');
        library.countOn(game, 1, 200000, 'plain');
      }
      postMessage('ready');
      onmessage = (e) => {
        const started = performance.now();
        const c = library.countOn(e.data.game, 42, 10000000, e.data.path);
        postMessage({ ms: performance.now() - started, good: c.good, path: c.path });
      };`;
    window.timing = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })), { type: 'module' });
    await new Promise((resolve, reject) => {
      window.timing.onmessage = resolve;
      window.timing.onerror = (e) => reject(new Error(`the timing worker failed: ${e.message}`));
    });
  });
}

async function timeOnOneThread(g, path) {
  return page.evaluate((game, path) => new Promise((resolve, reject) => {
    window.timing.onmessage = (e) => resolve(e.data);
    window.timing.onerror = (e) => reject(new Error(`the timing worker failed: ${e.message}`));
    window.timing.postMessage({ game, path });
  }), options(g), path);
}

// Ten million trials of a game from the page, in turn with the same trials on one
// thread on each path, three times: the page's count checked against the native
// one, the times reported (not a time limit: the machine is shared).
async function tenMillion(t, name, g, pagePath) {
  const seed = 42;
  const line = await nativeLine(g, 10000000, seed);
  const native = /^simulated: (\d+) good/.exec(line)[1];
  const threads = Math.min(await page.evaluate(() => navigator.hardwareConcurrency), 8);
  await enterGame(g);
  const ms = { page: [], wasm128: [], plain: [] };
  for (let run = 0; run < 3; ++run) {
    const shown = await simulate(10000000, seed);
    assert.equal(shown.line, line);
    // The page runs its path, in a piece a worker on a processor of two cores or more.
    assert.ok(shown.time.endsWith(threads >= 2 ? `(${pagePath} path, ${threads} threads)` : `(${pagePath} path)`), shown.time);
    ms.page.push(shown.ms);
    t.diagnostic(`${name}, run ${run + 1}: ${shown.time}`);
    for (const path of ['wasm128', 'plain']) {
      const r = await timeOnOneThread(g, path);
      assert.equal(String(r.good), native);
      ms[path].push(r.ms);
    }
  }
  const fastest = (key) => Math.min(...ms[key]) / 1000;
  t.diagnostic(`${name}, fastest of 3: the page ${fastest('page').toFixed(3)} s; one thread, asking for wasm128 ${
    fastest('wasm128').toFixed(3)} s, for plain ${fastest('plain').toFixed(3)} s; the page against one thread on its path ${
    (fastest('page') / fastest(pagePath)).toFixed(2)}`);
  await enterGame(ORIGINAL);
}

test('ten million trials of the original game and of the most common question: trials a second in the browser', async (t) => {
  await startTimingWorker();
  // The original game runs on the engine; the most common question on the plain loop,
  // which runs it faster here.
  await tenMillion(t, 'the original game', ORIGINAL, 'wasm128');
  await tenMillion(t, 'the most common question', NAMED, 'plain');
  assert.equal((await timeOnOneThread(ORIGINAL, 'wasm128')).path, 'wasm128');
  assert.equal((await timeOnOneThread(NAMED, 'wasm128')).path, 'plain');
  await page.evaluate(() => window.timing.terminate());
});

test('a long simulation shows its progress and stops at once', async () => {
  await type('trials', '2000000000');
  await page.click('#simulate');
  await page.waitForFunction(() => document.querySelector('#progress').value > 0, { timeout: 30000 });
  // The page stays responsive while the worker runs.
  assert.equal(await page.evaluate(() => document.querySelector('#stop').disabled), false);
  await type('group-2-cards', '9');
  assert.notEqual(await page.$eval('#chain-program', (e) => e.textContent), '');
  await type('group-2-cards', '10');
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

test('the figures are worked out off the main thread: how long they take', async (t) => {
  // Not a time limit: the times are reported. What is checked is that a keystroke
  // returns before the figures of the game it makes are there.
  const times = async (g, name) => {
    const ms = [];
    for (const downTo of [String(Number(g.downTo) + 1), g.downTo, String(Number(g.downTo) + 1), g.downTo]) {
      await type('down-to', downTo);
      ms.push(Number(await page.$eval('#figures', (f) => f.dataset.ms)));
    }
    t.diagnostic(`${name}: figures and describe in the worker, ${ms.map((m) => m.toFixed(1)).join(', ')} ms`);
  };
  await enterGame(ORIGINAL);
  await times(ORIGINAL, 'the original game');
  await enterGame(SLOWEST);
  await times(SLOWEST, 'the slowest game');
  // The main thread's longest task while a player types into the slowest game.
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longest = Math.max(window.longest, e.duration);
    }).observe({ type: 'longtask' });
  });
  await tabTo('down-to');
  await retype('2');
  const right = await page.evaluate(() => ({
    busy: document.querySelector('#exact').getAttribute('aria-busy'),
    value: document.querySelector('#down-to').value,
  }));
  assert.deepEqual(right, { busy: 'true', value: '2' });
  await settled();
  assertSameFigures(await shownFigures(), await nativeFigures(options({ ...SLOWEST, downTo: '2' })));
  t.diagnostic(`the main thread's longest task meanwhile: ${await page.evaluate(() => window.longest)} ms (0: none over 50 ms)`);
  await enterGame(ORIGINAL);
});

// The groups in short, as handsim-exact's --need, in the field the page has always had
// for it: typed there, the rows follow; the rows edited, it follows them.
test('the groups typed in short, as --need, ask what handsim-exact --need asks', async (t) => {
  const cases = [
    { need: '8,4', rows: [['kind-1', '8'], ['kind-2', '4']] },
    { need: '7,5,10', rows: [['kind-1', '7'], ['kind-2', '5'], ['kind-3', '10']] },
    { need: '12', rows: [['kind-1', '12']] },
  ];
  for (const c of cases) {
    await t.test(c.need, async () => {
      await retypeField('need', c.need);
      await settled();
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      const rows = await page.$$eval('#group-rows li', (li) => li.map((r) => [r.children[1].value, r.children[3].value]));
      assert.deepEqual(rows, c.rows);
      assertSameFigures(await shownFigures(), await nativeFigures(['--need', c.need]));
      // The game's options, then the simulation's settings an earlier test chose.
      assert.match(await page.$eval('#command', (e) => e.textContent), new RegExp(`^handsim-exact --need ${c.need}( --trials |$)`));
    });
  }
  await t.test('a malformed count: the problem beside the field, in handsim-exact\'s words', async () => {
    await retypeField('need', '8,,4');
    await settled();
    assert.equal(await page.$eval('#need-problem', (e) => e.textContent), await nativeProblem(['--need', '8,,4']));
    assert.ok((await page.$eval('#error', (e) => e.textContent)).endsWith(await nativeProblem(['--need', '8,,4'])));
    assert.equal(await page.$eval('#need', (e) => e.getAttribute('aria-invalid')), 'true');
  });
  await t.test('a group row edited: the short form follows, or empties', async () => {
    await retypeField('need', '8,4,10');
    await settled();
    await retypeField('group-1-cards', '5');
    await settled();
    assert.equal(await page.$eval('#need', (e) => e.value), '8,5,10');
    await retypeField('group-0-name', 'A');
    await settled();
    assert.equal(await page.$eval('#need', (e) => e.value), '');
    assert.equal(await page.$eval('#need-problem', (e) => e.textContent), '');
  });
  await enterGame(ORIGINAL);
  assert.equal(await page.$eval('#need', (e) => e.value), '8,4,10');
});

test('every input has a label and the keyboard reaches every control in order', async () => {
  const unlabelled = await page.$$eval('input', (inputs) => inputs.filter((i) => i.labels.length === 0).map((i) => i.id));
  assert.deepEqual(unlabelled, []);
  await page.$eval('#rules', (d) => { d.open = false; });
  await page.focus('#group-0-name');
  const order = ['group-0-name'];
  for (let i = 0; i < 25; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  // Stop is reached too while a simulation runs; it is disabled now. The sweep's
  // fields come after the form's while a count is swept.
  assert.deepEqual(order, [
    'group-0-name', 'group-0-cards', 'group-0-sweep', 'group-0-remove', 'group-1-name', 'group-1-cards', 'group-1-sweep',
    'group-1-remove', 'group-2-name', 'group-2-cards', 'group-2-sweep', 'group-2-remove', 'add-group', 'need',
    'redraw-cards', 'redraw-cards-sweep', 'deck', 'hand', 'rules-summary', 'copy-link', 'copy-command', 'trials', 'seed', 'new-seed', 'simulate',
    'details-summary',
  ]);
});

test('a narrow screen: nothing wider than 360 pixels, nor than 320 with the best keep\'s table', async () => {
  await enterGame(SLOWEST);
  await page.setViewport({ width: 360, height: 740 });
  // Every figure unfolded, and a count swept with a target, its notes on show.
  await page.$eval('#details', (d) => { d.open = true; });
  await tabTo('group-5-sweep');
  await page.keyboard.press('Enter');
  await type('sweep-target', '99');
  await settledSweep();
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    report: document.querySelector('#report').scrollWidth,
    description: document.querySelector('#description').scrollWidth,
    room: document.querySelector('#description').clientWidth,
    form: document.querySelector('#game').scrollWidth,
    sweep: document.querySelector('#sweep').scrollWidth,
    sweepTable: document.querySelector('.sweep-table').scrollWidth,
    sweepRoom: document.querySelector('.sweep-table').clientWidth,
  }));
  assert.ok(widths.page <= 360, `the page is ${widths.page} px wide`);
  assert.ok(widths.report > 0 && widths.report <= 360, `the figures are ${widths.report} px wide`);
  assert.ok(widths.form <= 360, `the form is ${widths.form} px wide`);
  assert.ok(widths.description <= widths.room, `the description is ${widths.description} px wide in ${widths.room}`);
  assert.ok(widths.sweep <= 360, `the sweep is ${widths.sweep} px wide`);
  assert.ok(widths.sweepTable <= widths.sweepRoom, `the sweep's table is ${widths.sweepTable} px wide in ${widths.sweepRoom}`);
  await mkdir(path.join(root, 'build-web'), { recursive: true });
  await page.screenshot({ path: path.join(root, 'build-web', 'page-360.png'), fullPage: true });
  await tabTo('sweep-close');
  await page.keyboard.press('Enter');
  await page.$eval('#details', (d) => { d.open = false; });
  // The best keep on the narrowest phone, compared with the player's own hands, its
  // hands listed and the cards put back under their rows, every figure unfolded: the
  // table wraps within its box, which would scroll on its own before the page did.
  await page.setViewport({ width: 320, height: 640 });
  const compared = [...BEST_LISTING.slice(0, 8), '--good', 'lands>=2 spells>=1', ...BEST_LISTING.slice(8), '--compare'];
  await open(queryOf(compared));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  await page.$eval('#details', (d) => { d.open = true; });
  const best = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    form: document.querySelector('#game').scrollWidth,
    answer: document.querySelector('#answer').scrollWidth,
    section: document.querySelector('#best').scrollWidth,
    table: document.querySelector('.best-table').scrollWidth,
    room: document.querySelector('.best-table').clientWidth,
    scrolls: getComputedStyle(document.querySelector('.best-table')).overflowX,
    right: document.querySelector('.best-table').getBoundingClientRect().right,
    lines: document.querySelectorAll('#best-table li').length,
  }));
  assert.ok(best.lines > 0, 'no hand listed');
  assert.ok(best.page <= 320, `the page is ${best.page} px wide`);
  assert.ok(best.form <= 320, `the form is ${best.form} px wide`);
  assert.ok(best.answer <= 320, `the answer is ${best.answer} px wide`);
  assert.ok(best.section <= 320 && best.right <= 320, `the best keep is ${best.section} px wide, to ${best.right}`);
  assert.ok(best.table <= best.room, `the best keep's table is ${best.table} px wide in ${best.room}`);
  assert.equal(best.scrolls, 'auto');
  await page.screenshot({ path: path.join(root, 'build-web', 'page-320-best.png'), fullPage: true });
  await page.$eval('#details', (d) => { d.open = false; });
  await page.setViewport({ width: 1000, height: 900 });
  await open('');
  await enterGame(ORIGINAL);
});

test('the answer stands at the top in handsim-exact\'s words, in view on a wide screen and on a phone, while the form is edited', async () => {
  for (const [name, g] of [['the original game', ORIGINAL], ['named groups', NAMED]]) {
    await enterGame(g);
    assert.deepEqual(await shownAnswer(), await nativeAnswer(options(g)), name);
  }
  for (const [width, height] of [[1280, 800], [390, 844]]) {
    await page.setViewport({ width, height });
    await page.evaluate(() => window.scrollTo(0, 0));
    assert.ok(await inView('#answer'), `the answer in view at ${width} x ${height}`);
    // Editing the last field of the form, scrolled to further down, the answer stays
    // in view above it, covering none of it.
    await page.$eval('#down-to', (e) => e.scrollIntoView({ block: 'center' }));
    await type('down-to', '4');
    assert.ok(await inView('#down-to'), `the field edited in view at ${width} x ${height}`);
    assert.ok(await inView('#answer'), `the answer in view while editing at ${width} x ${height}`);
    assert.ok(await page.evaluate(() => document.querySelector('#answer').getBoundingClientRect().bottom <=
      document.querySelector('#down-to').getBoundingClientRect().top), `the answer covers the field at ${width} x ${height}`);
    assert.deepEqual(await shownAnswer(), await nativeAnswer(options({ ...NAMED, downTo: '4' })));
    await type('down-to', NAMED.downTo);
  }
  await page.setViewport({ width: 1000, height: 900 });
  await enterGame(ORIGINAL);
});

test('typing a deck of 40 through 4 leaves the figures where they were, on show', async () => {
  await enterGame(ORIGINAL);
  const where = () => page.evaluate(() => ({
    exact: document.querySelector('#exact').getBoundingClientRect().top + window.scrollY,
    rows: document.querySelectorAll('#report tr').length,
    chance: document.querySelector('#answer-chance').textContent,
  }));
  const before = await where();
  await tabTo('deck');
  await retype('4');
  await settled();
  const during = await where();
  assert.notEqual(await page.$eval('#error', (e) => e.textContent), '');  // 4 cards cannot hold the groups
  assert.equal(during.exact, before.exact);
  assert.equal(during.rows, before.rows);
  assert.equal(during.chance, before.chance);  // the last valid game's, dimmed
  assert.equal((await shownProblem('deck')).stale, true);
  await page.keyboard.type('0');
  await settled();
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.equal((await shownProblem('deck')).stale, false);
  assert.deepEqual(await shownAnswer(), await nativeAnswer(['--deck', '40']));
  await enterGame(ORIGINAL);
});

test('Add a group adds a valid group: the answer follows at once', async () => {
  await enterGame(ORIGINAL);
  await tabTo('add-group');
  await page.keyboard.press('Enter');
  await settled();
  assert.equal(await focused(), 'group-3-name');
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.deepEqual(await page.$$eval('#group-rows li', (rows) => rows.map((r) => [r.children[1].value, r.children[3].value])),
    [...ORIGINAL.groups, ['group-4', '1']]);
  // The name selected: what the player types replaces it.
  assert.deepEqual(await page.$eval('#group-3-name', (i) => [i.selectionStart, i.selectionEnd]), [0, 'group-4'.length]);
  const args = options(game({ groups: [...ORIGINAL.groups, ['group-4', '1']] }));
  assert.deepEqual(await shownAnswer(), await nativeAnswer(args));
  assert.match((await shownAnswer()).words, /at least 1 group-4/);
  await enterGame(ORIGINAL);
});

// "How many should I play?": the sweep's state as the page shows it.
async function settledSweep() {
  await settled();
  await page.waitForFunction(() => document.getElementById('sweep').getAttribute('aria-busy') !== 'true', { timeout: 30000 });
}

async function shownSweep() {
  return page.evaluate(() => ({
    shown: !document.querySelector('#sweep').hidden,
    stale: document.querySelector('#sweep').classList.contains('stale'),
    title: document.querySelector('#sweep-title').textContent,
    fields: ['from', 'to', 'target'].map((f) => document.getElementById(`sweep-${f}`).value),
    intro: document.querySelector('#sweep-intro').textContent,
    answer: document.querySelector('#sweep-answer').textContent,
    problem: document.querySelector('#sweep-problem').textContent,
    rows: [...document.querySelectorAll('#sweep-table tbody tr')].map((r) => [...r.cells].map((c) => c.textContent)),
    chances: [...document.querySelectorAll('#sweep-table tbody tr')].map((r) => [Number(r.dataset.chance), Number(r.dataset.opening),
      r.dataset.goal === undefined ? null : Number(r.dataset.goal)]),
    points: [...document.querySelectorAll('#sweep-chart circle')].map((c) => [Number(c.dataset.count), Number(c.dataset.chance)]),
    ringed: [...document.querySelectorAll('#sweep-chart circle.fewest')].map((c) => Number(c.dataset.count)),
    asked: document.querySelectorAll('#sweep-chart line.asked').length,
    target: document.querySelectorAll('#sweep-chart line.target').length,
    pressed: [...document.querySelectorAll('button.sweep[aria-pressed="true"]')].map((b) => b.id),
  }));
}

// handsim-exact's sweep of a game: its text (the sentence, the rows split into their
// columns, the conclusion) and its JSON, read by JSON.parse.
async function nativeSweep(args) {
  const lines = (await runExact(args)).replace(/\n$/, '').split('\n');
  const from = lines.indexOf('') + 1;
  const heads = lines.findIndex((l, i) => i > from && l.startsWith(' '));
  const rows = lines.slice(heads + 1).filter((l) => l.startsWith('  ')).map((l) => l.trim().split(/ {2,}/));
  const columns = lines[heads].trim().split(/ {2,}/).length + 1;  // and the note
  const last = lines.at(-1);
  return {
    intro: lines.slice(from, heads).join(' '),
    rows: rows.map((r) => [...r, ...Array(columns - r.length).fill('')]),
    answer: last.startsWith('  ') ? '' : last,
    json: JSON.parse(await runExact([...args, '--format', 'json'])).sweep,
  };
}

// The page's sweep is handsim-exact's: its words and percent to the letter, its
// chances (the table's and the chart's points) to 15 decimals (the last of the
// JSON's 17 digits may differ between the two long doubles), the count asked and
// the fewest reaching the target marked.
function assertSameSweep(shown, native) {
  assert.equal(shown.intro, native.intro);
  assert.deepEqual(shown.rows, native.rows);
  assert.equal(shown.answer, native.answer);
  const rows = native.json.rows;
  assert.deepEqual(shown.points.map(([count]) => count), rows.map((r) => r.count));
  rows.forEach((r, i) => {
    assert.ok(Math.abs(shown.chances[i][0] - r.chance) <= 1e-15, `${r.count}: ${shown.chances[i][0]} against ${r.chance}`);
    assert.ok(Math.abs(shown.chances[i][1] - r.opening) <= 1e-15, `${r.count}: ${shown.chances[i][1]} against ${r.opening}`);
    // With turns, the goal's chance too, and the chart's points are the goal's.
    if (r.goal === null) {
      assert.equal(shown.chances[i][2], null);
    } else {
      assert.ok(Math.abs(shown.chances[i][2] - r.goal) <= 1e-15, `${r.count}: ${shown.chances[i][2]} against ${r.goal}`);
    }
    assert.equal(shown.points[i][1], r.goal === null ? shown.chances[i][0] : shown.chances[i][2]);
  });
  assert.deepEqual(shown.ringed, native.json.fewest === null ? [] : [native.json.fewest]);
  const inRange = native.json.asked >= rows[0].count && native.json.asked <= rows.at(-1).count;
  assert.equal(shown.asked, inRange ? 1 : 0);
  assert.equal(shown.target, native.json.target === null ? 0 : 1);
}

const LANDS = game({ groups: [['lands', '17']], good: ['lands>=2 lands<=4'], keep: '0', deck: '40' });

test('a sweep of a game with turns: the goal by the last turn for each count, and the fewest reaching a target', async () => {
  const args = ['--group', 'lands=20', '--good', 'any', '--down-to', '7', '--turn', '4', '--on', 'draw', '--goal', 'lands>=4',
    '--sweep', 'lands=16..26', '--target', '60'];
  await open(queryOf(args));
  await settledSweep();
  const shown = await shownSweep();
  assert.equal(shown.shown, true);
  assertSameSweep(shown, await nativeSweep(args));
  assert.equal(shown.answer, 'The fewest lands whose chance of the goal by turn 4, on the draw, reaches 60 %: 22 (63.7 %).');
  await open('');
});

test('a group\'s count swept from its row: each count\'s chance as handsim-exact --sweep gives it, and the fewest reaching a target', async () => {
  await enterGame(LANDS);
  await tabTo('group-0-sweep');
  await page.keyboard.press('Enter');
  await settledSweep();
  assert.equal(await focused(), 'sweep-from');
  let shown = await shownSweep();
  // Six counts either side of the 17 asked, the chart and table on show.
  assert.equal(shown.shown, true);
  assert.equal(shown.title, 'How many lands should I play?');
  assert.deepEqual(shown.fields, ['11', '23', '']);
  assert.deepEqual(shown.pressed, ['group-0-sweep']);
  assertSameSweep(shown, await nativeSweep([...options(LANDS), '--sweep', 'lands=11..23']));
  assert.match(await shownAddress(), /&sweep=lands%3D11\.\.23(&|$)/);
  // A target: the sentence, and the count that first reaches it ringed.
  await type('sweep-target', '99');
  await settledSweep();
  shown = await shownSweep();
  const args = [...options(LANDS), '--sweep', 'lands=11..23', '--target', '99'];
  assertSameSweep(shown, await nativeSweep(args));
  assert.match(shown.answer, /^The fewest lands whose chance reaches 99 %: \d+ \(99\.\d %\)\.$/);
  // The command shown asks the same, natively.
  const command = shellWords(await page.$eval('#command', (e) => e.textContent)).slice(1);
  assert.deepEqual(command.slice(-4), ['--sweep', 'lands=11..23', '--target', '99']);
  assert.deepEqual(await runExact(command), await runExact(args));
  // A range no count of which reaches the target says so.
  await type('sweep-to', '13');
  await settledSweep();
  assertSameSweep(await shownSweep(), await nativeSweep([...options(LANDS), '--sweep', 'lands=11..13', '--target', '99']));
  assert.match((await shownSweep()).answer, /^No count of lands from 11 to 13 reaches 99 %\.$/);
  // The sweep follows its group when it is renamed, and the game when it changes.
  await type('group-0-name', 'mana');
  await type('deck', '41');
  await settledSweep();
  const renamed = game({ ...LANDS, groups: [['mana', '17']], good: ['mana>=2 mana<=4'], deck: '41' });
  await type('good-0', 'mana>=2 mana<=4');
  await settledSweep();
  assertSameSweep(await shownSweep(), await nativeSweep([...options(renamed), '--sweep', 'mana=11..13', '--target', '99']));
  await tabTo('sweep-close');
  await page.keyboard.press('Enter');
  await settledSweep();
  assert.equal((await shownSweep()).shown, false);
  assert.equal(await focused(), 'group-0-sweep');
  assert.doesNotMatch(await shownAddress(), /sweep|target/);
  await enterGame(ORIGINAL);
});

test('the redraw cards swept, and a sweep past what the deck holds refused beside its fields, the last sweep dimmed', async () => {
  await enterGame(ORIGINAL);
  await tabTo('redraw-cards-sweep');
  await page.keyboard.press('Enter');
  await settledSweep();
  let shown = await shownSweep();
  assert.equal(shown.title, 'How many redraw cards should I play?');
  assert.deepEqual(shown.fields, ['0', '8', '']);
  assertSameSweep(shown, await nativeSweep(['--sweep', 'redraw-cards=0..8']));
  // Each refused, with a sweep answered before it still on show: the one before the
  // edit, or one typed on the way (typing 50 passes through 5), when its answer came
  // before the next key.
  for (const [field, text, args, before] of [
    ['sweep-to', '50', ['--sweep', 'redraw-cards=0..50'], [['redraw-cards=0..8'], ['redraw-cards=0..5']]],
    ['sweep-to', '', ['--sweep', 'redraw-cards=0..'], [['redraw-cards=0..8']]],
    ['sweep-target', '150', ['--sweep', 'redraw-cards=0..8', '--target', '150'],
      [['redraw-cards=0..8'], ['redraw-cards=0..8', '--target', '1'], ['redraw-cards=0..8', '--target', '15']]],
  ]) {
    await type(field, text);
    await settledSweep();
    shown = await shownSweep();
    assert.equal(shown.problem, await nativeProblem(args), text);
    assert.equal(shown.stale, true, text);
    const earlier = await Promise.all(before.map(async (b) => JSON.stringify((await nativeSweep(['--sweep', ...b])).rows)));
    assert.ok(earlier.includes(JSON.stringify(shown.rows)), `${text}: ${JSON.stringify(shown.rows)}`);
    await type(field, field === 'sweep-to' ? '8' : '');
  }
  await settledSweep();
  shown = await shownSweep();
  assert.equal(shown.problem, '');
  assert.equal(shown.stale, false);
  // A game the form cannot make leaves the sweep dimmed too, until it is mended.
  await type('deck', '4');
  assert.equal((await shownSweep()).stale, true);
  await type('deck', '60');
  await settledSweep();
  assert.equal((await shownSweep()).stale, false);
  await tabTo('redraw-cards-sweep');
  await page.keyboard.press('Enter');
  assert.equal((await shownSweep()).shown, false);
});

test('a sweep in the address opens with the page, and a sweep of 30 counts of the slowest game: how long it takes', async (t) => {
  const args = [...options(LANDS), '--sweep', 'lands=12..20', '--target', '95'];
  await open(queryOf(args));
  await settledSweep();
  const shown = await shownSweep();
  assert.deepEqual(shown.fields, ['12', '20', '95']);
  assertSameSweep(shown, await nativeSweep(args));
  // Not a time limit: the times are reported.
  await enterGame(SLOWEST);
  await tabTo('group-5-sweep');
  await page.keyboard.press('Enter');
  await settledSweep();
  assert.deepEqual((await shownSweep()).fields, ['7', '19', '']);
  const ms = [];
  for (const [from, to] of [['5', '34'], ['6', '35'], ['5', '34']]) {
    await type('sweep-to', to);
    await type('sweep-from', from);
    await settledSweep();
    ms.push(Number(await page.$eval('#sweep-chart', (c) => c.dataset.ms)));
  }
  assertSameSweep(await shownSweep(), await nativeSweep([...options(SLOWEST), '--sweep', 'f=5..34']));
  t.diagnostic(`30 counts of the slowest game in the worker: ${ms.map((m) => m.toFixed(0)).join(', ')} ms`);
  await tabTo('sweep-close');
  await page.keyboard.press('Enter');
  await enterGame(ORIGINAL);
});

test('a game with turns: the goal by the last turn and by each, as handsim-exact gives them, from the address and the form', async () => {
  const args = ['--deck', '40', '--group', 'lands=17', '--good', 'lands=2', '--down-to', '7', '--turn', '4', '--on', 'draw',
    '--goal', 'lands>=4'];
  await open(queryOf(args));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  const native = (await runExact(args)).split('\n');
  const [, kept, all] = /^Chance of the goal by turn 4, on the draw: (.*) of the hands kept \((.*) of all trials\)$/.exec(
    native.find((l) => l.startsWith('Chance of the goal')));
  assert.equal(kept, '62.6 %');
  assert.equal(await page.$eval('#answer-goal', (e) => e.hidden), false);
  assert.equal(await page.$eval('#goal-kept', (e) => e.textContent), kept);
  assert.equal(await page.$eval('#goal-all', (e) => e.textContent), all);
  assert.equal(await page.$eval('#goal-when', (e) => e.textContent), 'by turn 4, on the draw');
  // A bar a turn, each its chance of the hands kept, the last the goal's.
  const bars = await page.$$eval('#goal-chart [data-chance]', (marks) => marks.map((m) => Number(m.dataset.chance)));
  assert.equal(bars.length, 4);
  const json = JSON.parse(await runExact([...args, '--format', 'json']));
  bars.forEach((b, i) => assert.ok(Math.abs(b - json.laws.uniform.turns.kept_by_turn[i]) <= 1e-15, `turn ${i + 1}`));
  // The chart is the goal's, titled apart from where trials end, every bar alike.
  const goalTitle = await page.$eval('#goal-chart svg', (c) => document.getElementById(c.getAttribute('aria-labelledby')).textContent);
  assert.match(goalTitle, /^The goal by each turn, of the hands kept: by turn 1 /);
  assert.equal(await page.$$eval('#goal-chart .uncounted', (marks) => marks.length), 0);
  const ids = await page.$$eval('[id]', (all) => all.map((e) => e.id));
  assert.equal(new Set(ids).size, ids.length, 'every id on the page once');
  // The form holds the turns, and the command it shows asks the same.
  assert.equal(await page.$eval('#turn', (e) => e.value), '4');
  assert.equal(await page.$eval('#on-draw', (e) => e.checked), true);
  assert.equal(await page.$eval('#goal-0', (e) => e.value), 'lands>=4');
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(args));
  // Turn 21 is refused beside the turn, in handsim-exact's words; emptied, the game has
  // no turns and its goal is refused beside it.
  await page.$eval('#turn', (e) => e.select());
  await page.keyboard.type('21');
  await settled();
  assert.match(await page.$eval('#turn-problem', (e) => e.textContent), /^21 is not a turn: a game's turns run 1 to 20$/);
  await page.$eval('#turn', (e) => e.select());
  await page.keyboard.press('Backspace');
  await settled();
  assert.equal(await page.$eval('#goals-problem', (e) => e.textContent), 'a goal is judged by a turn: give --turn');
  // The goal removed from the keyboard, the game has no turns and is valid again.
  await page.focus('#goal-0-remove');
  await page.keyboard.press('Enter');
  await settled();
  assert.equal(await page.$eval('#goal-rows', (e) => e.children.length), 0);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.equal(await page.$eval('#answer-goal', (e) => e.hidden), true);
  // Back on the play, as the tests after this one expect the form.
  await page.click('#on-play');
  await settled();
});

// The slowest game with turns the benchmark works out: 8 acceptable hands and 8 goals,
// each on all 6 groups, the full rule down to 1, turn 20 on the draw.
const SLOWEST_TURNS = (() => {
  const args = ['--deck', '100', '--group', 'a=12', '--group', 'b=11', '--group', 'c=10', '--group', 'd=9', '--group', 'e=8',
    '--group', 'f=14', '--keep', '3', '--redraw', 'full', '--down-to', '1', '--turn', '20', '--on', 'draw'];
  for (let i = 1; i <= 8; ++i) {
    args.push('--good', `a>=${i % 3} b<=${3 + (i % 4)} c>=${i % 2} d<=${2 + (i % 3)} e>=${i % 2} f<=${4 + (i % 3)}`);
  }
  for (let i = 1; i <= 8; ++i) {
    args.push('--goal', `a>=${1 + (i % 4)} b>=${(i % 3) + 1} c<=${3 + (i % 5)} d>=${i % 4} e<=${2 + (i % 6)} f>=${1 + (i % 5)}`);
  }
  return args;
})();

test('turns under the full rule, the cards kept chosen for the goal: the page answers and simulates as handsim-exact', async (t) => {
  for (const [name, args] of [
    ['lands and spells, down to 5', ['--group', 'lands=24', '--group', 'spells=20', '--good', '7: lands>=2 lands<=5', '--good',
      '5-6: lands>=1 lands<=4 spells>=1', '--keep', '0', '--redraw', 'full', '--down-to', '5', '--turn', '3', '--on', 'draw',
      '--goal', 'lands>=3 spells>=1']],
    ['the slowest game with turns', SLOWEST_TURNS],
  ]) {
    await open(queryOf(args));
    assert.equal(await page.$eval('#error', (e) => e.textContent), '', name);
    const native = (await runExact(args)).split('\n');
    const [, kept, all] = /^Chance of the goal by turn \d+, on the \w+: (.*) of the hands kept \((.*) of all trials\)$/.exec(
      native.find((l) => l.startsWith('Chance of the goal')));
    assert.equal(await page.$eval('#goal-kept', (e) => e.textContent), kept, name);
    assert.equal(await page.$eval('#goal-all', (e) => e.textContent), all, name);
    // Not a time limit: the worker's time for the figures, each law's, is reported.
    t.diagnostic(`${name}: figures in the worker ${Number(await page.$eval('#figures', (f) => f.dataset.ms)).toFixed(0)} ms`);
    const shown = await simulate(300000, 31);
    const line = (await runExact([...args, '--trials', '300000', '--seed', '31'])).split('\n').find((l) => l.startsWith('simulated: '));
    assert.equal(shown.line, line, name);
  }
  await open('');
});

// The same slowest game asked two more ways: with the best keep in place of its
// acceptable hands, and under the partial rule in place of the full rule and its down-to.
const SLOWEST_BEST = [...SLOWEST_TURNS.filter((a, i) => a !== '--good' && SLOWEST_TURNS[i - 1] !== '--good'), '--good', 'best'];
const SLOWEST_PARTIAL = SLOWEST_TURNS.filter((a, i) => a !== '--down-to' && SLOWEST_TURNS[i - 1] !== '--down-to')
  .map((a) => (a === 'full' ? 'partial' : a));

test('turns, the slowest game under the best keep and under the partial rule: the page answers and simulates as handsim-exact, and answers the player meanwhile', async (t) => {
  for (const [name, args] of [['the best keep', SLOWEST_BEST], ['the partial rule', SLOWEST_PARTIAL]]) {
    await t.test(name, async () => {
      // The game on the play from its address, then on the draw from the keyboard: the
      // worker works that one out while the page takes the player's typing.
      const onPlay = args.map((a, i) => (args[i - 1] === '--on' ? 'play' : a));
      assert.notDeepEqual(onPlay, args);
      await open(queryOf(onPlay));
      assert.equal(await page.$eval('#error', (e) => e.textContent), '', name);
      const opened = Number(await page.$eval('#figures', (f) => f.dataset.ms));
      // A count of the main thread's turns taken while the figures are busy: none when
      // the figures hold it up.
      await page.evaluate(() => {
        window.busyTurns = 0;
        window.turns = setInterval(() => {
          if (document.querySelector('#exact').getAttribute('aria-busy') === 'true') ++window.busyTurns;
        }, 10);
      });
      await tabTo('on-play');
      await page.keyboard.press('ArrowDown');
      const asked = await page.evaluate(() => ({
        busy: ['exact', 'ends', 'best', 'mending'].map((id) => document.getElementById(id).getAttribute('aria-busy')),
        draw: document.querySelector('#on-draw').checked,
      }));
      assert.deepEqual(asked, { busy: ['true', 'true', 'true', 'true'], draw: true }, name);
      // The form takes typing meanwhile.
      await tabTo('seed');
      await retype('4242');
      assert.equal(await page.$eval('#seed', (e) => e.value), '4242');
      await settled();
      const turns = await page.evaluate(() => {
        clearInterval(window.turns);
        return window.busyTurns;
      });
      assert.ok(turns > 0, `${name}: the main thread took no turn while the figures were worked out`);
      const ms = Number(await page.$eval('#figures', (f) => f.dataset.ms));
      // Not a time limit: the worker's time for the figures is reported.
      console.log(`${name}: the figures in the worker ${ms.toFixed(0)} ms (on the play, opened from the address: ${
        opened.toFixed(0)} ms); the main thread took ${turns} turns of 10 ms meanwhile`);
      // The command asks the same game, with the seed typed meanwhile.
      const command = await shownCommand();
      assert.deepEqual(command.slice(-4), ['--trials', '10000000', '--seed', '4242']);
      assert.deepEqual(await nativeLines(command.slice(0, -4)), await nativeLines(args));
      if (name === 'the best keep') {
        assertSameBest(await shownBest(), await nativeBest(args));
        await assertSameFiguresUnderBest(args);
      } else {
        const native = (await runExact(args)).split('\n');
        const [, kept, all] = /^Chance of the goal by turn 20, on the draw: (.*) of the hands kept \((.*) of all trials\)$/.exec(
          native.find((l) => l.startsWith('Chance of the goal')));
        assert.equal(await page.$eval('#goal-kept', (e) => e.textContent), kept);
        assert.equal(await page.$eval('#goal-all', (e) => e.textContent), all);
        await assertSameFiguresKeepingEvery(args);
        const lines = await nativeMending(args);
        assert.ok(lines.length > 100, `${lines.length} lines`);
        assert.deepEqual(await shownMending(), lines);
        // So long a list scrolls in its own box, from the keyboard too, and wraps on the
        // narrowest phone.
        await tabTo('mending-box');
        await page.keyboard.press('End');
        await page.waitForFunction(() => document.querySelector('#mending-box').scrollTop > 0);
        await page.setViewport({ width: 320, height: 640 });
        const box = await page.evaluate(() => {
          const b = document.querySelector('#mending-box');
          return {
            page: document.documentElement.scrollWidth,
            section: document.querySelector('#mending').getBoundingClientRect().right,
            scrolls: getComputedStyle(b).overflowY,
            taller: b.scrollHeight > b.clientHeight,
            wider: b.scrollWidth > b.clientWidth,
          };
        });
        assert.deepEqual(box, { page: box.page, section: box.section, scrolls: 'auto', taller: true, wider: false });
        assert.ok(box.page <= 320 && box.section <= 320, `the page is ${box.page} px wide, the section to ${box.section}`);
        await page.screenshot({ path: path.join(root, 'build-web', 'page-320-mending.png'), fullPage: true });
        await page.setViewport({ width: 1000, height: 900 });
      }
      const shown = await simulate(300000, 31);
      const line = (await runExact([...args, '--trials', '300000', '--seed', '31'])).split('\n').find((l) => l.startsWith('simulated: '));
      assert.equal(shown.line, line, name);
    });
  }
  await open('');
});

test('a cap on redraws and free redraws: the address and the form carry them, the answer is handsim-exact\'s, bad ones are refused beside them', async () => {
  const args = ['--deck', '36', '--group', 'key=2', '--good', 'key>=1', '--keep', '0', '--redraws', '1'];
  await open(queryOf(args));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.equal(await page.$eval('#most-redraws', (e) => e.value), '1');
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(args));
  assertSameFigures(await shownFigures(), await nativeFigures(args));
  const shown = await simulate(300000, 8);
  const line = (await runExact([...args, '--trials', '300000', '--seed', '8'])).split('\n').find((l) => l.startsWith('simulated: '));
  assert.equal(shown.line, line);
  await type('most-redraws', '-1');
  assert.equal(await page.$eval('#most-redraws-problem', (e) => e.textContent), '-1 redraws: a trial takes 0 to 100 redraws');
  // Emptied, there is no cap.
  await type('most-redraws', '');
  assert.equal(await page.$eval('#most-redraws-problem', (e) => e.textContent), '');
  assert.ok(!(await shownCommand()).includes('--redraws'), String(await shownCommand()));
  assertSameFigures(await shownFigures(), await nativeFigures(args.slice(0, -2)));
  // A free first redraw under the full rule: 1 - (52/59)^4 of trials keep the card.
  const free = ['--deck', '59', '--group', 'key=1', '--good', 'key>=1', '--keep', '0', '--redraw', 'full', '--free', '1', '--down-to', '5'];
  await open(queryOf(free));
  assert.equal(await page.$eval('#free-redraws', (e) => e.value), '1');
  assertSameFigures(await shownFigures(), await nativeFigures(free));
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(free));
  await type('free-redraws', '-1');
  assert.equal(await page.$eval('#free-redraws-problem', (e) => e.textContent), '-1 free redraws: a trial has 0 to 100');
  // The same rule: opening hands kept whole until one is good, chosen from the keyboard.
  const same = ['--group', 'key=4', '--good', 'key>=1', '--redraw', 'same'];
  await open(queryOf(same));
  assert.equal(await page.$eval('#redraw-same', (e) => e.checked), true);
  assertSameFigures(await shownFigures(), await nativeFigures(same));
  const shownSame = await simulate(300000, 12);
  const lineSame = (await runExact([...same, '--trials', '300000', '--seed', '12'])).split('\n').find((l) => l.startsWith('simulated: '));
  assert.equal(shownSame.line, lineSame);
  // The partial rule: the opening hand mended once, the cards put back chosen.
  const partial = ['--group', 'A=4', '--group', 'B=4', '--good', 'A>=1 B>=1', '--redraw', 'partial'];
  await open(queryOf(partial));
  assert.equal(await page.$eval('#redraw-partial', (e) => e.checked), true);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assertSameFigures(await shownFigures(), await nativeFigures(partial));
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(partial));
  const shownPartial = await simulate(300000, 13);
  const linePartial = (await runExact([...partial, '--trials', '300000', '--seed', '13'])).split('\n').find((l) => l.startsWith('simulated: '));
  assert.equal(shownPartial.line, linePartial);
  await open('');
});

// Under the partial rule, the lines of handsim-exact's answer on the cards a failed
// opening hand puts back: its heading, what most put back, then the hands that put
// back otherwise, each in its indent; [] when it prints none.
async function nativeMending(args) {
  const lines = (await runExact(args)).replace(/\n$/, '').split('\n');
  const from = lines.findIndex((l) => l.startsWith('The cards a failed opening hand puts back'));
  return from < 0 ? [] : lines.slice(from, lines.indexOf('', from));
}

// The same as the page shows them, laid out as handsim-exact prints them: its section's
// heading, every card equally likely as its hint says, the rule and the hands listed
// under it; [] while the section is hidden.
async function shownMending() {
  const shown = await page.evaluate(() => {
    const section = document.querySelector('#mending');
    return {
      hidden: section.hidden,
      title: document.getElementById(section.getAttribute('aria-labelledby')).textContent,
      hint: section.querySelector('.hint').textContent,
      rule: document.querySelector('#mending-rule').textContent,
      listed: document.querySelector('#mending-box').hidden ? [] : [...document.querySelectorAll('#mending-list li')].map((li) => li.textContent),
    };
  });
  if (shown.hidden) return [];
  assert.match(shown.hint, /^Every card equally likely: /);
  return [`${shown.title}, every card equally likely:`, `  ${shown.rule}`, ...shown.listed.map((l) => `    ${l}`)];
}

// The page's figures are handsim-exact's in a game where every trial keeps a hand, as
// one with turns under the partial rule: the chart has no bar for trials that keep none.
async function assertSameFiguresKeepingEvery(args) {
  const native = await nativeFigures(args);
  assert.ok((await runExact(args)).includes('; every trial keeps a hand\n'), String(args));
  assert.equal(native.bars.at(-1), 0);
  assertSameFigures(await shownFigures(), { ...native, bars: native.bars.slice(0, -1) });
  assert.equal(await page.$$eval('#chart rect.uncounted', (r) => r.length), 0);
}

test('the partial rule: the cards a failed opening hand puts back, beside the answer, as handsim-exact prints them', async (t) => {
  for (const [name, args, sameFigures] of [
    ['two groups', ['--group', 'A=4', '--group', 'B=4', '--good', 'A>=1 B>=1', '--redraw', 'partial'],
      async (a) => assertSameFigures(await shownFigures(), await nativeFigures(a))],
    ['a goal by turn 3', ['--group', 'key=4', '--group', 'lands=24', '--good', 'key>=1', '--redraw', 'partial', '--turn', '3', '--goal',
      'key>=1 lands>=3'], assertSameFiguresKeepingEvery],
  ]) {
    await t.test(name, async () => {
      await open(queryOf(args));
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      const native = await nativeMending(args);
      // What most put back, and some hands that put back otherwise.
      assert.ok(native.length > 2 && native[1].endsWith(', but'), native.join('\n'));
      assert.deepEqual(await shownMending(), native);
      await sameFigures(args);
      // For a screen reader: a section named by its heading, the hands a list in a
      // region of its own, which the keyboard reaches to scroll.
      const roles = await page.evaluate(() => {
        const box = document.querySelector('#mending-box');
        return {
          named: document.querySelector('#mending').getAttribute('aria-labelledby') === 'mending-title',
          region: box.getAttribute('role'),
          label: box.getAttribute('aria-label') !== '',
          focusable: box.tabIndex,
          items: box.querySelectorAll('ul > li').length,
        };
      });
      assert.deepEqual(roles, { named: true, region: 'region', label: true, focusable: 0, items: native.length - 2 });
      // The answer links to them: from the keyboard, Enter on the link, and Tab goes on
      // from them, to their list.
      assert.equal(await page.$eval('#mending-note', (e) => e.hidden), false);
      await tabTo('mending-link');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => location.hash === '#mending');
      assert.ok(await inView('#mending-title'));
      await page.keyboard.press('Tab');
      assert.equal(await focused(), 'mending-box');
    });
  }
  // Another rule chosen from the keyboard: the section and the link go.
  await tabTo('redraw-partial');
  await page.keyboard.press('ArrowUp');
  await settled();
  assert.equal(await page.$eval('#redraw-same', (r) => r.checked), true);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.deepEqual(await shownMending(), []);
  assert.deepEqual(await nativeMending(await shownCommand()), []);
  assert.equal(await page.$eval('#mending-note', (e) => e.hidden), true);
  await open('');
  assert.equal(await page.$eval('#mending', (e) => e.hidden), true);
});

// The best keep: what handsim-exact says of it, read from its text (the goal's chance
// keeping the best hands, the player's own beside it when compared, and the lines of
// "The best hands to keep", a row for each number of cards kept with the hands listed
// and the cards put back under it) and from its JSON (--format json).
async function nativeBest(args) {
  const lines = (await runExact(args)).replace(/\n$/, '').split('\n');
  const chance = /^Chance of the goal by turn \d+, on the \w+, keeping the best hands: (.*)$/.exec(
    lines.find((l) => l.startsWith('Chance of the goal')))[1];
  const own = lines.map((l) => /^With your own acceptable hands: (.*) of all trials$/.exec(l)?.[1]).find((o) => o !== undefined) ?? null;
  const from = lines.indexOf('The best hands to keep, every card equally likely:') + 1;
  assert.ok(from > 0, lines.join('\n'));
  const rows = [];
  for (const line of lines.slice(from, lines.indexOf('', from))) {
    const row = /^ {2}(at \d+ cards?) +(\S.*)$/.exec(line);
    if (row) rows.push({ label: row[1], hands: row[2], listed: [], putBack: '', back: [] });
    else if (/^ {8}\S/.test(line)) rows.at(-1).back.push(line.trim());
    else if (/^ {6}putting back /.test(line)) rows.at(-1).putBack = line.trim();
    else if (/^ {6}\S/.test(line)) rows.at(-1).listed.push(line.trim());
    else assert.fail(`a line of the best keep not read: ${JSON.stringify(line)}`);
  }
  const json = JSON.parse(await runExact([...args, '--format', 'json']));
  return { chance, own, rows, json, answer: lines };
}

// The best keep as the page shows it: the headline's figures (as text, and the chances
// at full precision they hold), what is hidden, and the table, read as a player and a
// screen reader meet it: its heads and each row's header and cell.
async function shownBest() {
  return page.evaluate(() => {
    const table = document.querySelector('#best-table');
    return {
      shown: !document.querySelector('#best').hidden,
      chance: document.querySelector('#goal-kept').textContent,
      chanceValue: Number(document.querySelector('#goal-kept').dataset.value),
      when: document.querySelector('#goal-when').textContent,
      own: document.querySelector('#goal-own-note').hidden ? null : document.querySelector('#goal-own').textContent,
      ownValue: Number(document.querySelector('#goal-own').dataset.value),
      goodHand: !document.querySelector('#answer-good').hidden,
      ofAll: !document.querySelector('#goal-of-all').hidden,
      heads: [...table.querySelectorAll('thead th')].map((th) => [th.scope, th.textContent]),
      rowHeads: [...table.querySelectorAll('tbody tr')].map((r) => r.cells[0].tagName === 'TH' && r.cells[0].scope === 'row'),
      keeps: [...table.querySelectorAll('tbody tr')].map((r) => Number(r.dataset.keep)),
      rows: [...table.querySelectorAll('tbody tr')].map((r) => ({
        label: r.cells[0].textContent,
        hands: r.cells[1].querySelector('p.keep').textContent,
        listed: [...r.cells[1].querySelectorAll('ul.listed li')].map((li) => li.textContent),
        putBack: r.cells[1].querySelector('p.put-back')?.textContent ?? '',
        back: [...r.cells[1].querySelectorAll('ul.put-back li')].map((li) => li.textContent),
      })),
    };
  });
}

// The page's best keep is handsim-exact's: its words and percent to the letter, the
// chances to 15 decimals (the last of the JSON's 17 digits may differ between the two
// long doubles), a row for each number of cards kept as the JSON has them, in a table
// whose heads and rows are headers, with the "chance of keeping a good hand" line out
// (every trial keeps one).
function assertSameBest(shown, native) {
  assert.equal(shown.shown, true);
  assert.equal(shown.chance, native.chance);
  assert.ok(Math.abs(shown.chanceValue - native.json.laws.uniform.turns.goal) <= 1e-15, `${shown.chanceValue}`);
  assert.match(shown.when, /, keeping the best hands$/);
  assert.equal(shown.own, native.own);
  if (native.own !== null) {
    assert.ok(Math.abs(shown.ownValue - native.json.best.own.uniform) <= 1e-15, `${shown.ownValue} against ${native.json.best.own.uniform}`);
  }
  assert.equal(shown.goodHand, false);
  assert.equal(shown.ofAll, false);
  assert.deepEqual(shown.heads, [['col', 'cards kept'], ['col', 'the hands to keep']]);
  assert.deepEqual(shown.rows, native.rows);
  assert.ok(shown.rowHeads.length > 0 && shown.rowHeads.every((h) => h));
  assert.deepEqual(shown.keeps, native.json.best.keeps.map((k) => k.keep));
}

// The figures of the answer's other parts and of every figure under the best keep:
// as handsim-exact's, where a trial ends a hand kept at each number of cards, none
// without one.
async function assertSameFiguresUnderBest(args) {
  const { bars, values, ...shown } = await shownFigures();
  const native = await nativeFigures(args);
  assert.deepEqual(shown, { words: native.words, labels: native.labels, table: native.table });
  const kept = native.bars.slice(0, -1);
  assert.equal(bars.length, kept.length);
  bars.forEach((b, i) => assert.ok(Math.abs(b - kept[i]) <= 1e-15, `bar ${i}: ${b} against ${kept[i]}`));
  assert.equal(await page.$$eval('#chart rect.uncounted', (r) => r.length), 0);
  values.forEach((v, i) => assert.ok(Math.abs(v - native.values[i]) <= 1e-15, `chance ${i}: ${v} against ${native.values[i]}`));
}

// A turn, who starts and the goals, from the keyboard: Tab to the turn, the arrow keys
// between the radio buttons, the goals' rows added with their button.
async function enterTurns(turn, on, goals) {
  await tabTo('turn');
  await retype(turn);
  const checked = await page.evaluate(() => document.querySelector('input[name="on"]:checked').id);
  await tabTo(checked);
  if (checked !== `on-${on}`) await page.keyboard.press(on === 'draw' ? 'ArrowDown' : 'ArrowUp');
  await enterRows('goal', '', 'add-goal', goals, retype);
  await settled();
}

// A box checked or unchecked from the keyboard, with the space bar.
async function toggle(id) {
  await tabTo(id);
  await page.keyboard.press('Space');
  await settled();
}

const LANDS_BY_4 = game({ groups: [['lands', '17']], good: ['lands>=2 lands<=5'], keep: '0', deck: '40', redraw: 'full', downTo: '4' });
const BY_4 = ['--turn', '4', '--on', 'draw', '--goal', 'lands>=4'];

test('the best keep asked from the form: the goal\'s chance, the player\'s own beside it and the hands to keep, as handsim-exact gives them', async () => {
  await open('');
  await enterGame(LANDS_BY_4);
  await enterTurns('4', 'draw', ['lands>=4']);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  // The comparison means nothing before the best keep is asked.
  assert.equal(await page.$eval('#good-compare', (b) => b.disabled), true);
  await toggle('good-best');
  assert.equal(await page.$eval('#good-best', (b) => b.checked), true);
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  // In place of the player's own hands, which are set aside (and stay in the form).
  const alone = [...options(game({ ...LANDS_BY_4, good: ['best'] })), ...BY_4];
  assertSameBest(await shownBest(), await nativeBest(alone));
  assert.deepEqual(await page.$$eval('#good-rows input', (inputs) => inputs.map((i) => [i.value, i.disabled])), [['lands>=2 lands<=5', true]]);
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(alone));
  await assertSameFiguresUnderBest(alone);
  // Compared with the player's own hands: both chances.
  await toggle('good-compare');
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.equal(await page.$eval('#good-0', (i) => i.disabled), false);
  const compared = [...options(game({ ...LANDS_BY_4, good: ['lands>=2 lands<=5', 'best'] })), '--compare', ...BY_4];
  const native = await nativeBest(compared);
  assert.equal(native.own, '86.1 %');  // the figure handsim-exact's --help example gives
  const shown = await shownBest();
  assertSameBest(shown, native);
  assert.notEqual(shown.own, shown.chance);
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(compared));
  assert.match(await page.$eval('#rules-now', (e) => e.textContent), /^the best hands for the goal, beside 1 acceptable hand of your own;/);
  // The player's own chance follows their hands.
  await type('good-0', 'lands>=3 lands<=5');
  const mended = [...options(game({ ...LANDS_BY_4, good: ['lands>=3 lands<=5', 'best'] })), '--compare', ...BY_4];
  assertSameBest(await shownBest(), await nativeBest(mended));
  await type('good-0', 'lands>=2 lands<=5');
  // The best keep unchecked, the answer is the player's own game's again, with its good hand.
  await toggle('good-best');
  assert.equal(await page.$eval('#best', (e) => e.hidden), true);
  assert.equal(await page.$eval('#good-compare', (b) => b.disabled), true);
  const own = [...options(LANDS_BY_4), ...BY_4];
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(own));
  assert.deepEqual(await shownAnswer(), await nativeAnswer(own));
  assert.equal(await page.$eval('#answer-good', (e) => e.hidden), false);
  assert.equal(await page.$eval('#goal-of-all', (e) => e.hidden), false);
  await open('');
});

test('the best keep in the address: the form and the answer come back from it, and it follows the form', async () => {
  const args = ['--deck', '40', '--group', 'lands=17', '--good', 'lands>=2 lands<=5', '--good', 'best', '--compare', '--turn', '4',
    '--on', 'draw', '--goal', 'lands>=4', '--redraw', 'full', '--down-to', '4'];
  await open(queryOf(args));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  const native = await nativeBest(args);
  assertSameBest(await shownBest(), native);
  // The form holds it: both boxes checked, the player's own hand, the turn and the goal.
  const form = await page.evaluate(() => ({
    best: document.querySelector('#good-best').checked,
    compare: document.querySelector('#good-compare').checked,
    good: [...document.querySelectorAll('#good-rows input')].map((i) => i.value),
    turn: document.querySelector('#turn').value,
    draw: document.querySelector('#on-draw').checked,
    open: document.querySelector('#rules').open,
  }));
  assert.deepEqual(form, { best: true, compare: true, good: ['lands>=2 lands<=5'], turn: '4', draw: true, open: true });
  // The address the page writes is the command it shows, --compare a parameter without
  // a value; opened, it gives the same form and answer, and stays as it is.
  const command = await shownCommand();
  assert.deepEqual(await nativeLines(command), await nativeLines(args));
  const address = await shownAddress();
  assert.match(address, /&good=best&compare(&|$)/);
  assert.deepEqual(addressArgs(new URL(address, server.url).search), pairsJoined(command));
  await open(new URL(address, server.url).search);
  assert.equal(await shownAddress(), address);
  assertSameBest(await shownBest(), native);
  assert.equal(await page.$eval('#good-compare', (b) => b.checked), true);
  // Unchecking the comparison leaves the player's own hands out of the address and the
  // command; checked again, they are back.
  await toggle('good-compare');
  assert.doesNotMatch(await shownAddress(), /compare|lands%3E%3D2/);
  const alone = args.filter((a, i) => a !== '--compare' && a !== 'lands>=2 lands<=5' && args[i + 1] !== 'lands>=2 lands<=5');
  assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(alone));
  assertSameBest(await shownBest(), await nativeBest(alone));
  await open(new URL(await shownAddress(), server.url).search);
  assert.deepEqual(await page.evaluate(() => [document.querySelector('#good-best').checked, document.querySelector('#good-compare').checked]),
    [true, false]);
  assertSameBest(await shownBest(), await nativeBest(alone));
  await open('');
});

test('the best keep that lists its hands and puts cards back, down to 1 card: the table\'s rows are handsim-exact\'s, and a run counts what it counts', async (t) => {
  for (const [name, args] of [
    ['two groups and a redraw card under the full rule', BEST_LISTING],
    ['the smaller rule down to 1 card', ['--deck', '40', '--group', 'lands=16', '--good', 'best', '--turn', '2', '--goal', 'lands>=2',
      '--down-to', '1']],
  ]) {
    await t.test(name, async () => {
      await open(queryOf(args));
      assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      const native = await nativeBest(args);
      const shown = await shownBest();
      assertSameBest(shown, native);
      await assertSameFiguresUnderBest(args);
      assert.deepEqual(await nativeLines(await shownCommand()), await nativeLines(args));
      t.diagnostic(`${name}: ${shown.rows.length} rows, ${shown.rows.reduce((n, r) => n + r.listed.length, 0)} hands listed, ${
        shown.rows.reduce((n, r) => n + r.back.length, 0)} put back`);
      const run = await simulate(200000, 77);
      assert.equal(run.line, (await runExact([...args, '--trials', '200000', '--seed', '77'])).split('\n').find((l) => l.startsWith('simulated: ')));
    });
  }
  // Both kinds of lines under their rows, and the last row "at 1 card".
  const [listing, smaller] = await Promise.all([
    nativeBest(BEST_LISTING),
    nativeBest(['--deck', '40', '--group', 'lands=16', '--good', 'best', '--turn', '2', '--goal', 'lands>=2', '--down-to', '1']),
  ]);
  assert.ok(listing.rows.some((r) => r.listed.length > 0) && listing.rows.some((r) => r.back.length > 0));
  assert.equal(smaller.rows.at(-1).label, 'at 1 card');
  await open('');
});

test('the best keep needs turns: its box cannot be checked without them, and an address asking it where it cannot be is refused beside it', async (t) => {
  await open('');
  await tabTo('rules-summary');
  await page.keyboard.press('Enter');
  // Without a turn: marked unavailable, its hint says why, and the space bar leaves it.
  const state = () => page.evaluate(() => ({
    checked: document.querySelector('#good-best').checked,
    unavailable: document.querySelector('#good-best').getAttribute('aria-disabled'),
    why: document.querySelector('#good-best-needs').hidden ? '' : document.querySelector('#good-best-needs').textContent,
    described: document.querySelector('#good-best').getAttribute('aria-describedby'),
    compare: document.querySelector('#good-compare').disabled,
  }));
  await toggle('good-best');
  assert.equal(await focused(), 'good-best');
  let now = await state();
  assert.deepEqual({ ...now, why: now.why !== '' }, {
    checked: false, unavailable: 'true', why: true, described: 'good-best-hint good-best-problem', compare: true,
  });
  assert.match(now.why, /needs a turn and a goal/);
  assert.ok(await page.$eval('#good-best-hint', (h, why) => h.textContent.includes(why), now.why));
  assert.equal(await page.$eval('#error', (e) => e.textContent), '');
  assert.equal(await shownAddress(), '/');
  // A click does not check it either.
  await page.click('#good-best');
  await settled();
  assert.equal((await state()).checked, false);
  // With a turn it can be checked: the game then asks for a goal.
  await type('turn', '3');
  now = await state();
  assert.deepEqual([now.unavailable, now.why], [null, '']);
  await toggle('good-best');
  assert.equal((await state()).checked, true);
  assert.equal((await state()).compare, false);
  await open('');
  // Addresses handsim-exact refuses, each beside its place in its words.
  for (const [query, place, invalid, label] of [
    ['?group=A%3D8&good=best', 'good-best', ['good-best'], 'Keep the best hands for the goal'],
    ['?group=A%3D8&good=best&good=best&turn=3&goal=A%3E%3D2', 'good-best', ['good-best'], 'Keep the best hands for the goal'],
    ['?group=A%3D8&good=A%3E%3D2&good=best&turn=3&goal=A%3E%3D2', 'good-0', ['good-0'], 'Acceptable hand 1'],
    ['?group=A%3D8&good=best&compare&turn=3&goal=A%3E%3D2', 'good-compare', ['good-compare'], 'Compare with my own acceptable hands'],
    ['?group=A%3D8&compare', 'good-compare', ['good-compare'], 'Compare with my own acceptable hands'],
    ['?group=A%3D8&good=best&turn=3&goal=A%3E%3D2&redraw=same', 'redraw', ['redraw-smaller', 'redraw-full', 'redraw-same', 'redraw-partial'],
      'Redraw rule'],
    ['?group=A%3D8&good=best&turn=3&goal=A%3E%3D2&free=1', 'free-redraws', ['free-redraws'], 'Free redraws'],
  ]) {
    await t.test(query, async () => {
      await open(query);
      const native = await nativeProblem(addressArgs(query));
      const shown = await assertRefused(place, invalid, native, false);
      assert.equal(shown.error, `${label}: ${native}`);
      assert.equal(await nativeProblem(await shownCommand()), native);
      // The form holds what the address asks: an edit makes it the question, which
      // handsim-exact answers or refuses as the page shows.
      await type('hand', '7');
      const command = await shownCommand();
      const outcome = await nativeOutcome(command);
      if (outcome.refused !== null) {
        assert.ok((await page.$eval('#error', (e) => e.textContent)).endsWith(`: ${outcome.refused}`), outcome.refused);
      } else {
        assert.equal(await page.$eval('#error', (e) => e.textContent), '');
      }
      assert.equal(command.includes('best'), await page.$eval('#good-best', (b) => b.checked));
    });
  }
  await open('');
});

test('every figure folds away under its heading and opens from the keyboard', async () => {
  await enterGame(ORIGINAL);
  assert.equal(await page.$eval('#details', (d) => d.open), false);
  await tabTo('details-summary');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#details', (d) => d.open), true);
  await page.$eval('#chain-uniform', (e) => e.scrollIntoView({ block: 'center' }));
  assert.ok(await inView('#chain-uniform'));
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#details', (d) => d.open), false);
});

test('the screenshot for the README', async () => {
  await enterGame(NAMED);
  await simulate(10000000, 12345);
  // How many res should I play, for half the trials to keep a good hand?
  await tabTo('group-2-sweep');
  await page.keyboard.press('Enter');
  await type('sweep-target', '50');
  await settledSweep();
  await page.evaluate(() => document.activeElement.blur());
  await page.setViewport({ width: 900, height: 900 });
  // From the top: the answer, which follows a scrolled page, in its own place.
  await page.evaluate(() => window.scrollTo(0, 0));
  const file = path.resolve(root, process.env.HANDSIM_SCREENSHOT ?? path.join('build-web', 'page.png'));
  await page.screenshot({ path: file, fullPage: true });
  assert.deepEqual(problems, []);
});
