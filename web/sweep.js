// "How many should I play?": one group's count (or the redraw cards) swept over a
// range, as handsim-exact --sweep NAME=A..B [--target P] asks it. The sweep follows
// the group's row as the player renames it or adds and removes others, and ends when
// the row goes or the player closes it; its answer is a sentence, a chart and a table
// of the same figures.
import { sweepChart, widthFor } from './charts.js';
import { cell, groupOf, groupRowAt } from './form.js';

const $ = (id) => document.getElementById(id);

// What is swept: null for nothing, a group's row, or a name as given (REDRAW_CARDS,
// the redraw cards, or a name of an address that no group has, kept for the options
// to refuse).
let swept = null;
const REDRAW_CARDS = 'redraw-cards';

// The swept cards' name as --sweep takes it, or null when nothing is swept.
function sweptName() {
  if (swept === null || typeof swept === 'string') return swept;
  return groupOf(swept)?.name ?? null;
}

// Whether the group row (null: the redraw cards) is the one swept.
const isSwept = (row) => (row === null ? swept === REDRAW_CARDS : swept === row);

// The sweep's options, ['--sweep', 'NAME=A..B', '--target', 'P'] (the target when
// given), or none. A swept row that is gone ends the sweep.
export function sweepOptions() {
  const name = sweptName();
  if (name === null) {
    swept = null;
    return [];
  }
  const out = ['--sweep', `${name}=${$('sweep-from').value.trim()}..${$('sweep-to').value.trim()}`];
  const target = $('sweep-target').value.trim().replace(/\s*%$/, '');
  if (target !== '') out.push('--target', target);
  return out;
}

// Sweeps a group's row (null: the redraw cards) over a range {from, to}, without a
// target, or ends the sweep when it is the one swept: whether a sweep is on now.
export function toggleSweep(row, range) {
  if (isSwept(row)) {
    swept = null;
    return false;
  }
  swept = row ?? REDRAW_CARDS;
  $('sweep-from').value = String(range.from);
  $('sweep-to').value = String(range.to);
  $('sweep-target').value = '';
  return true;
}

// A sweep from an address: NAME=A..B as --sweep takes it, and its target or null. The
// group of that name is swept, else the redraw cards for keep or redraw-cards, else
// the name as given, for the options to refuse.
export function openSweep(text, target) {
  const parts = /^(.*)=(.*?)\.\.(.*)$/s.exec(text) ?? [text, text, '', ''];
  const [, name, from, to] = parts;
  swept = name;
  for (let i = 0; groupRowAt(i) !== null; ++i) {
    if (groupOf(groupRowAt(i)).name === name) swept = groupRowAt(i);
  }
  if (swept === 'keep') swept = REDRAW_CARDS;  // --keep's name for them
  $('sweep-from').value = from;
  $('sweep-to').value = to;
  $('sweep-target').value = target ?? '';
}

// The sweep's section shown or hidden, its title naming what is swept, the buttons
// that start it pressed or not; the figures shown dimmed when they are not those of
// the form's game and range (stale).
export function showSweepState(stale) {
  const name = sweptName();
  $('sweep').hidden = name === null;
  const what = name === REDRAW_CARDS ? 'redraw cards' : name;
  $('sweep-title').textContent = `How many ${what} should I play?`;
  for (const button of document.querySelectorAll('button.sweep')) {
    button.setAttribute('aria-pressed', String(isSwept(button.id === 'redraw-cards-sweep' ? null : button.closest('li'))));
  }
  $('sweep').classList.toggle('stale', stale);
}

export function showSweepProblem(message) {
  $('sweep-problem').textContent = message;
  for (const id of ['sweep-from', 'sweep-to', 'sweep-target']) {
    if (message) $(id).setAttribute('aria-invalid', 'true');
    else $(id).removeAttribute('aria-invalid');
  }
}

// A sweep's answer, from the page's binding: its sentences, chart and table.
export function showSweep(answer) {
  $('sweep-intro').textContent = answer.intro;
  $('sweep-answer').textContent = answer.conclusion;
  $('sweep-chart').replaceChildren(sweepChart(answer, widthFor($('sweep-chart'), 540)));
  const table = $('sweep-table');
  const head = document.createElement('tr');
  head.append(cell('th', answer.swept));
  if (answer.goalHead) head.append(cell('th', answer.goalHead, 'number'));
  head.append(cell('th', 'good hand', 'number'), cell('th', 'opening hand', 'number'), cell('th', ''));
  const thead = document.createElement('thead');
  thead.append(head);
  const body = document.createElement('tbody');
  answer.rows.forEach((r, i) => {
    const row = document.createElement('tr');
    const count = cell('th', String(r.count), 'number');
    count.scope = 'row';
    row.append(count);
    if (answer.goalHead) row.append(cell('td', r.goalText, 'number'));
    row.append(cell('td', r.chanceText, 'number'), cell('td', r.openingText, 'number'), cell('td', r.note, 'note'));
    row.dataset.chance = String(r.chance);
    if (answer.goalHead) row.dataset.goal = String(r.goal);
    row.dataset.opening = String(r.opening);
    if (r.count === answer.asked) row.classList.add('asked');
    if (i === answer.fewest) row.classList.add('fewest');
    body.append(row);
  });
  table.replaceChildren(thead, body);
}

// Wires the sweep's form: onChange() after each edit of its range or target, and
// when it is closed, which puts the focus back on the button that opened it.
export function setUpSweep(onChange) {
  $('sweep').addEventListener('input', onChange);
  $('sweep').addEventListener('submit', (e) => e.preventDefault());
  $('sweep-close').addEventListener('click', () => {
    const row = typeof swept === 'string' ? null : swept;
    swept = null;
    onChange();
    (row?.querySelector('button.sweep') ?? $('redraw-cards-sweep')).focus();
  });
}
