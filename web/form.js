// The game's form: its groups and acceptable hands as rows the player adds and
// removes, the best keep in their place (or beside them), the numbers, the redraw rule
// and down-to. The form reads as handsim-exact's options, every setting given, for the
// library to check; a problem the library finds is shown beside the field or row at
// fault.

const $ = (id) => document.getElementById(id);

// As many as handsim-exact takes (the library's limits, setLimits): the button to add
// one more stays disabled beyond.
let mostGroups = 1;
let mostGood = 0;
let mostGoals = 0;
let ruleNames = [];

// A redraw rule that is neither (from an address), kept until the player picks one.
let otherRule = null;

// The groups typed in short, as handsim-exact's --need ("8,4,10": groups kind-1 to
// kind-3, a good hand holding one of each), until the player edits the groups' rows.
let byNeed = false;

function element(tag, attributes = {}, text = undefined) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

// A table's cell, or any element of text with a class, for the page's tables.
export const cell = (tag, text, className) => element(tag, className ? { class: className } : {}, text);

const groupRows = () => [...$('group-rows').children];
const goodRows = () => [...$('good-rows').children];
const goalRows = () => [...$('goal-rows').children];

// A row of the groups: a name and a count, a button to sweep the count ("how many
// should I play?"), a button to remove the row, and its problem.
function groupRow(name, cards) {
  const row = element('li', { class: 'row' });
  const nameLabel = element('label', { class: 'visually-hidden' });
  const nameInput = element('input', { class: 'name', autocomplete: 'off', spellcheck: 'false', autocapitalize: 'off' });
  const cardsLabel = element('label', { class: 'visually-hidden' });
  const cardsInput = element('input', { class: 'cards', inputmode: 'numeric', autocomplete: 'off' });
  const sweep = element('button', { type: 'button', class: 'sweep', 'aria-pressed': 'false' }, 'Sweep');
  const remove = element('button', { type: 'button', class: 'remove' }, 'Remove');
  const problem = element('span', { class: 'problem', 'aria-live': 'polite' });
  nameInput.value = name;
  cardsInput.value = cards;
  row.append(nameLabel, nameInput, cardsLabel, cardsInput, sweep, remove, problem);
  return row;
}

// A row of the acceptable hands: its terms, a button to remove it, and its problem.
function goodRow(terms) {
  const row = element('li', { class: 'row' });
  const label = element('label', { class: 'visually-hidden' });
  const input = element('input', { class: 'terms', autocomplete: 'off', spellcheck: 'false', autocapitalize: 'off' });
  const remove = element('button', { type: 'button', class: 'remove' }, 'Remove');
  const problem = element('span', { class: 'problem', 'aria-live': 'polite' });
  input.value = terms;
  row.append(label, input, remove, problem);
  return row;
}

// Ids, labels and buttons after rows come or go: group i (from 0) has the inputs
// group-i-name and group-i-cards, the buttons group-i-sweep and group-i-remove and
// the problem group-i-problem, and is labelled "Group i + 1"; acceptable hand k has
// good-k, good-k-remove and good-k-problem.
function renumber() {
  groupRows().forEach((row, i) => {
    const [nameLabel, name, cardsLabel, cards, sweep, remove, problem] = row.children;
    const id = `group-${i}`;
    name.id = `${id}-name`;
    cards.id = `${id}-cards`;
    sweep.id = `${id}-sweep`;
    sweep.setAttribute('aria-label', `Sweep group ${i + 1}'s count: how many should I play?`);
    remove.id = `${id}-remove`;
    problem.id = `${id}-problem`;
    nameLabel.htmlFor = name.id;
    nameLabel.textContent = `Group ${i + 1}, name`;
    cardsLabel.htmlFor = cards.id;
    cardsLabel.textContent = `Group ${i + 1}, cards`;
    remove.setAttribute('aria-label', `Remove group ${i + 1}`);
    for (const input of [name, cards]) input.setAttribute('aria-describedby', `${problem.id} groups-hint`);
    remove.disabled = groupRows().length === 1;  // a game has a group at least
  });
  $('add-group').disabled = groupRows().length >= mostGroups;
  const names = groupRows().map((row) => row.children[1].value.trim()).filter((n) => n !== '');
  const example = names.length > 1 ? `${names[0]}>=1 ${names[1]}<=2` : `${names[0] ?? 'A'}>=1`;
  renumberTerms(goodRows(), 'good', 'Acceptable hand', example, 'goods-hint');
  // Under the best keep, the player's own hands count only when compared, and the best
  // keep takes one of --good's places.
  const { best, compare } = formFields();
  const setAside = best && !compare;
  for (const row of goodRows()) for (const control of [row.children[1], row.children[2]]) control.disabled = setAside;
  $('add-good').disabled = setAside || goodRows().length >= mostGood - (best ? 1 : 0);
  $('good-rows').classList.toggle('set-aside', setAside);
  renumberBest();
  renumberTerms(goalRows(), 'goal', 'Goal', `${names[0] ?? 'A'}>=3`, 'goals-hint');
  $('add-goal').disabled = goalRows().length >= mostGoals;
}

// Rows of terms (acceptable hands, goals): row k of KEY has the input KEY-k, the
// button KEY-k-remove and the problem KEY-k-problem, and is labelled "NAME k + 1".
function renumberTerms(rows, key, name, example, hint) {
  rows.forEach((row, k) => {
    const [label, input, remove, problem] = row.children;
    input.id = `${key}-${k}`;
    remove.id = `${key}-${k}-remove`;
    problem.id = `${key}-${k}-problem`;
    label.htmlFor = input.id;
    label.textContent = `${name} ${k + 1}`;
    input.placeholder = `e.g. ${example}`;
    input.setAttribute('aria-describedby', `${problem.id} ${hint}`);
    remove.setAttribute('aria-label', `Remove ${name.toLowerCase()} ${k + 1}`);
  });
}

// The best keep asks for a goal by a turn: without a turn its box cannot be checked,
// and its hint says why; checked, it can always be unchecked. Focus stays on it
// either way, so it is marked unavailable (aria-disabled) rather than disabled. The
// comparison means something only beside the best keep.
function renumberBest() {
  const box = $('good-best');
  const turns = $('turn').value.trim() !== '';
  const unavailable = !turns && !box.checked;
  if (unavailable) box.setAttribute('aria-disabled', 'true');
  else box.removeAttribute('aria-disabled');
  $('good-best-needs').hidden = turns;
  $('good-compare').disabled = !box.checked;
}

// The short form of the groups' rows, where they are --need's groups kind-1 to kind-3
// with whole counts; else empty.
function showNeed() {
  const groups = formFields().groups;
  const short = groups.length <= 3 && groups.every((g, i) => g.name === `kind-${i + 1}` && /^\d+$/.test(g.cards));
  $('need').value = short ? groups.map((g) => g.cards).join(',') : '';
}

// The groups' rows from --need's text, when it reads as 1 to 3 counts.
function needToRows() {
  const text = $('need').value.trim();
  if (!/^\d+(,\d+){0,2}$/.test(text)) return;
  // The rows there stay, so that a sweep of one goes on.
  const counts = text.split(',');
  counts.forEach((cards, i) => {
    const row = groupRows()[i] ?? $('group-rows').appendChild(groupRow('', ''));
    row.children[1].value = `kind-${i + 1}`;
    row.children[3].value = cards;
  });
  for (const row of groupRows().slice(counts.length)) row.remove();
}

// The redraw rules' radio buttons.
const rules = () => [...document.querySelectorAll('input[name="redraw"]')];

// What the library allows ({groups, good, need, name, deck, leastOpening,
// mostOpening, trials, rules: [{name, words}]}) into the form: the most rows, the
// hints' numbers, and a radio button for each redraw rule (redraw-NAME), in order.
export function setLimits(limits) {
  mostGroups = limits.groups;
  mostGood = limits.good;
  mostGoals = limits.goals;
  ruleNames = limits.rules.map((r) => r.name);
  for (const shown of document.querySelectorAll('[data-limit]')) {
    shown.textContent = limits[shown.dataset.limit].toLocaleString('en-US');
  }
  $('redraw-choices').replaceChildren(...limits.rules.map((r) => {
    const choice = element('label', { class: 'choice' });
    const radio = element('input', { type: 'radio', name: 'redraw', id: `redraw-${r.name}`, value: r.name });
    const words = element('span');
    words.append(element('b', {}, r.name), `: ${r.words}.`);
    choice.append(radio, words);
    return choice;
  }));
}

// Who starts, play or draw: the radio checked.
const on = () => document.querySelector('input[name="on"]:checked')?.value ?? 'play';

// The redraw rule the form holds: the radio checked, or a rule from an address.
function rule() {
  return document.querySelector('input[name="redraw"]:checked')?.value ?? otherRule ?? '';
}

// One line on the settings folded away: what a good hand is and how hands are redrawn.
function summarise() {
  const good = goodRows().length;
  const { best, compare } = formFields();
  const own = good === 0 ? 'at least one card of every group' : `${good} acceptable hand${good === 1 ? '' : 's'}`;
  const hands = !best ? own : `the best hands for the goal${compare ? `, beside ${good === 0 ? 'no' : good} acceptable hand${
    good === 1 ? '' : 's'} of your own` : ''}`;
  const turn = $('turn').value.trim();
  const turns = turn === '' ? '' : `; by turn ${turn} on the ${on()}`;
  const redraws = $('most-redraws').value.trim();
  const free = $('free-redraws').value.trim();
  const cap = (['', '0'].includes(free) ? '' : `, ${free} free`) +
    (redraws === '' ? '' : `, at most ${redraws} redraw${redraws === '1' ? '' : 's'}`);
  $('rules-now').textContent = `${hands}; the ${rule() || 'no'} rule, down to ${$('down-to').value.trim()}${cap}${turns}`;
}

// The settings of a game ({groups: [{name, cards}], good: [terms], best, compare, redrawCards,
// deck, hand, redraw, downTo, redraws, free, turn, on, goals: [terms]}, as text, best and compare
// true or false) into the form; the part folded away is opened when it holds more than the
// original game's.
export function fillForm(fields, original) {
  $('group-rows').replaceChildren(...fields.groups.map((g) => groupRow(g.name, g.cards)));
  $('good-rows').replaceChildren(...fields.good.map((terms) => goodRow(terms)));
  $('good-best').checked = fields.best ?? false;
  $('good-compare').checked = fields.compare ?? false;
  $('goal-rows').replaceChildren(...(fields.goals ?? []).map((terms) => goodRow(terms)));
  $('turn').value = fields.turn ?? '';
  for (const radio of document.querySelectorAll('input[name="on"]')) radio.checked = radio.value === (fields.on || 'play');
  $('redraw-cards').value = fields.redrawCards;
  for (const field of ['deck', 'hand']) $(field).value = fields[field];
  $('down-to').value = fields.downTo;
  $('most-redraws').value = fields.redraws ?? '';
  $('free-redraws').value = fields.free ?? '0';
  byNeed = false;
  otherRule = ruleNames.includes(fields.redraw) ? null : fields.redraw;
  for (const radio of rules()) radio.checked = radio.value === fields.redraw;
  renumber();
  summarise();
  showNeed();
  if (fields.good.length > 0 || fields.best || fields.redraw !== original.redraw || fields.downTo !== original.downTo ||
      (fields.redraws ?? '') !== '' || (fields.free ?? '0') !== '0' || (fields.turn ?? '') !== '' || (fields.goals ?? []).length > 0) {
    $('rules').open = true;
  }
}

// The form's settings, as text, in the shape fillForm takes; need is --need's text
// while the groups are typed in short, else null. good holds the rows of acceptable
// hands, also when the best keep sets them aside.
export function formFields() {
  return {
    need: byNeed ? $('need').value.trim() : null,
    groups: groupRows().map((row) => ({ name: row.children[1].value.trim(), cards: row.children[3].value.trim() })),
    good: goodRows().map((row) => row.children[1].value.trim()),
    best: $('good-best').checked,
    compare: $('good-compare').checked,
    redrawCards: $('redraw-cards').value.trim(),
    deck: $('deck').value.trim(),
    hand: $('hand').value.trim(),
    redraw: rule(),
    downTo: $('down-to').value.trim(),
    redraws: $('most-redraws').value.trim(),
    free: $('free-redraws').value.trim(),
    turn: $('turn').value.trim(),
    on: on(),
    goals: goalRows().map((row) => row.children[1].value.trim()),
  };
}

// The acceptable hands of the form's settings as options: the player's own, then the
// best keep, which sets them aside unless they are compared with it (--compare, which
// takes no value).
export function goodOptions(f) {
  return [
    ...(!f.best || f.compare ? f.good.flatMap((terms) => ['--good', terms]) : []),
    ...(f.best ? ['--good', 'best'] : []),
    ...(f.best && f.compare ? ['--compare'] : []),
  ];
}

// Which of the options' --good values a problem's index names: the best keep's
// ({best: true}), or a row of the player's own ({row}, its place among them).
function goodAt(options, index) {
  const goods = [];
  for (let i = 0; i < options.length; ++i) {
    const given = /^--good(?:=(.*))?$/s.exec(options[i]);
    if (given) goods.push(given[1] ?? options[++i] ?? '');
  }
  const isBest = (terms) => terms.trim().toLowerCase() === 'best';
  if (index >= goods.length) return { row: index };
  if (isBest(goods[index])) return { best: true };
  return { row: goods.slice(0, index).filter((terms) => !isBest(terms)).length };
}

// The form's game as handsim-exact's options, every setting given.
export function formOptions() {
  const f = formFields();
  return [
    ...(f.need !== null ? ['--need', f.need] : f.groups.flatMap((g) => ['--group', `${g.name}=${g.cards}`])),
    ...goodOptions(f),
    '--redraw-cards', f.redrawCards, '--deck', f.deck, '--hand', f.hand, '--redraw', f.redraw,
    ...(f.redraw !== 'partial' ? ['--down-to', f.downTo] : []),  // a mended hand keeps the opening hand's cards
    ...(f.redraws !== '' ? ['--redraws', f.redraws] : []),
    ...(f.free !== '' ? ['--free', f.free] : []),
    ...(f.turn !== '' ? ['--turn', f.turn, '--on', f.on] : []),
    ...f.goals.flatMap((terms) => ['--goal', terms]),
  ];
}

// Where a problem of the options unit ({option, index, message}) is shown: the key of
// its place (the problem's element is KEY-problem), the inputs it marks invalid, and
// the label that names it in the page's error line. A problem with an acceptable hand
// names it by its place among the options' --good values (options, as the library read
// them), which holds the best keep's too.
function placeOf(p, options = []) {
  const groups = groupRows();
  const good = goodRows();
  const best = { key: 'good-best', inputs: [$('good-best')], label: 'Keep the best hands for the goal' };
  if (p.option === 'compare') {
    return { key: 'good-compare', inputs: [$('good-compare')], label: 'Compare with my own acceptable hands' };
  }
  if (p.option === 'good' && p.index >= 0) {
    const at = goodAt(options, p.index);
    if (at.best) return best;
    p = { ...p, index: at.row };
  } else if (p.option === 'good' && formFields().best) {
    return best;  // a problem of the best keep as a whole
  }
  if (p.option === 'group' && p.index >= 0 && p.index < groups.length) {
    const [, name, , cards] = groups[p.index].children;
    return { key: `group-${p.index}`, inputs: [name, cards], label: `Group ${p.index + 1}` };
  }
  if (p.option === 'need' && byNeed) return { key: 'need', inputs: [$('need')], label: $('need').labels[0].textContent };
  if (p.option === 'group' || p.option === 'need') return { key: 'groups', inputs: [], label: 'Groups' };
  if (p.option === 'good' && p.index >= 0 && p.index < good.length) {
    return { key: `good-${p.index}`, inputs: [good[p.index].children[1]], label: `Acceptable hand ${p.index + 1}` };
  }
  if (p.option === 'good') return { key: 'goods', inputs: [], label: 'Acceptable hands' };
  const goals = goalRows();
  if (p.option === 'goal' && p.index >= 0 && p.index < goals.length) {
    return { key: `goal-${p.index}`, inputs: [goals[p.index].children[1]], label: `Goal ${p.index + 1}` };
  }
  if (p.option === 'goal') return { key: 'goals', inputs: [], label: 'Goals' };
  if (p.option === 'turn') return { key: 'turn', inputs: [$('turn')], label: 'Turn' };
  if (p.option === 'on') return { key: 'on', inputs: [...document.querySelectorAll('input[name="on"]')], label: 'Who starts' };
  if (p.option === 'redraw') {
    return { key: 'redraw', inputs: rules(), label: 'Redraw rule' };
  }
  if (['redraw-cards', 'keep', 'deck', 'hand', 'down-to', 'redraws', 'free'].includes(p.option)) {
    // --keep says the same as --redraw-cards; the redraws' fields are named apart from the answer's redraws
    const key = { keep: 'redraw-cards', redraws: 'most-redraws', free: 'free-redraws' }[p.option] ?? p.option;
    return { key, inputs: [$(key)], label: $(key).labels[0].textContent };
  }
  return { key: 'game', inputs: [], label: 'The address' };
}

// Shows the options unit's problem, found in options, beside its place, and no other;
// returns the error line ("label: problem"), or '' when nothing is wrong.
export function showGameProblem(p, options) {
  for (const shown of document.querySelectorAll('#game .problem:not(#error)')) shown.textContent = '';
  for (const input of document.querySelectorAll('#game [aria-invalid]')) input.removeAttribute('aria-invalid');
  if (!p.message) return '';
  const place = placeOf(p, options);
  $(`${place.key}-problem`).textContent = p.message;
  for (const input of place.inputs) input.setAttribute('aria-invalid', 'true');
  if ($('rules').contains($(`${place.key}-problem`))) $('rules').open = true;
  return `${place.label}: ${p.message}`;
}

// The group row i (from 0), for the sweep to follow as rows come and go.
export const groupRowAt = (i) => groupRows()[i] ?? null;

// A group row's place and text, {index, name, cards}, or null once it is removed.
export function groupOf(row) {
  const index = groupRows().indexOf(row);
  return index < 0 ? null : { index, name: row.children[1].value.trim(), cards: row.children[3].value.trim() };
}

// Wires the form: onChange() after each edit of the game, as the player types, adds
// or removes a row, or picks a rule; onSweep(row) when the player asks to sweep a
// group's count (row, the group's row) or the redraw cards (row null).
export function setUpForm(onChange, onSweep) {
  const changed = () => {
    renumber();
    summarise();
    onChange();
  };
  $('game').addEventListener('input', (e) => {
    if (e.target.name === 'redraw') otherRule = null;
    if (e.target.id === 'need') {
      byNeed = true;
      needToRows();
    } else if ($('group-rows').contains(e.target)) {
      byNeed = false;
      showNeed();
    }
    changed();
  });
  // A new group is a valid one at once: a free name and one card, the name selected
  // so that typing replaces it.
  $('add-group').addEventListener('click', () => {
    const names = new Set(groupRows().map((row) => row.children[1].value.trim()));
    let n = groupRows().length + 1;
    while (names.has(`group-${n}`)) ++n;
    $('group-rows').append(groupRow(`group-${n}`, '1'));
    byNeed = false;
    showNeed();
    changed();
    const name = groupRows().at(-1).children[1];
    name.focus();
    name.select();
  });
  $('add-good').addEventListener('click', () => {
    $('good-rows').append(goodRow(''));
    changed();
    goodRows().at(-1).children[1].focus();
  });
  // A row removed, the focus goes to the row now in its place, else the one before,
  // else the button that adds one.
  const removing = (list, add) => (e) => {
    const button = e.target.closest('button.remove');
    if (!button || button.disabled) return;
    const rows = [...$(list).children];
    const at = rows.indexOf(button.closest('li'));
    rows[at].remove();
    if (list === 'group-rows') {
      byNeed = false;
      showNeed();
    }
    changed();
    const left = [...$(list).children];
    const next = left[at] ?? left[at - 1];
    (next ? next.children[1] : $(add)).focus();
  };
  $('group-rows').addEventListener('click', removing('group-rows', 'add-group'));
  $('group-rows').addEventListener('click', (e) => {
    const button = e.target.closest('button.sweep');
    if (button) onSweep(button.closest('li'));
  });
  $('redraw-cards-sweep').addEventListener('click', () => onSweep(null));
  $('good-rows').addEventListener('click', removing('good-rows', 'add-good'));
  $('add-goal').addEventListener('click', () => {
    $('goal-rows').append(goodRow(''));
    changed();
    goalRows().at(-1).children[1].focus();
  });
  $('goal-rows').addEventListener('click', removing('goal-rows', 'add-goal'));
  // The best keep's box, unavailable without turns, stays as it is: its hint says why.
  $('good-best').addEventListener('click', (e) => {
    if (e.target.getAttribute('aria-disabled') === 'true') e.preventDefault();
  });
  $('game').addEventListener('submit', (e) => e.preventDefault());
}
