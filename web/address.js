// The question in the page's address and on handsim-exact's command line: each
// option a query parameter of the same name without its dashes, repeated options
// repeated, values as on the command line; ?deck=100&group=A%3D8 is
// `handsim-exact --deck 100 --group A=8`. An option that takes no value (--compare) is
// a parameter without one: ?good=best&compare.
import { goodOptions } from './form.js';

// The options of a game that take no value.
const FLAGS = ['compare'];

// The options an address asks, as handsim-exact would read them: each parameter
// NAME=VALUE one argument --NAME=VALUE, so that a value is never read as an option
// and a parameter that is no option (?help=1) is refused as handsim-exact refuses
// --help=1; a flag without a value is the flag alone (?compare, --compare). The
// simulation's settings and the sweep apart: {game, trials, seed, sweep, target},
// each null when not given (a target without a sweep stays in the game, which
// handsim-exact refuses).
export function addressOptions(search) {
  const game = [];
  const apart = { trials: null, seed: null, sweep: null, target: null };
  for (const [name, value] of new URLSearchParams(search)) {
    if (name in apart) apart[name] = value;
    else game.push(FLAGS.includes(name) && value === '' ? `--${name}` : `--${name}=${value}`);
  }
  if (apart.target !== null && apart.sweep === null) {
    game.push(`--target=${apart.target}`);
    apart.target = null;
  }
  return { game, ...apart };
}

// An address's settings as the form shows them, when handsim-exact would refuse them:
// each as given, those not given the original game's (but no redraw cards where the
// address names its own groups, as handsim-exact reads it). The form cannot hold every
// refusal (an option given twice, one that is no option); the page checks the
// address's own options until the player edits the form.
export function addressFields(game, original) {
  const fields = { ...original, good: [], goals: [], best: false, compare: false };
  const groups = [];
  let need = null;
  for (const option of game) {
    const [, name, value] = /^--([^=]*)(?:=(.*))?$/s.exec(option);
    if (value === undefined) {
      if (name === 'compare') fields.compare = true;
    } else if (name === 'group') {
      const equals = value.indexOf('=');
      groups.push(equals < 0 ? { name: value, cards: '' } : { name: value.slice(0, equals), cards: value.slice(equals + 1) });
    } else if (name === 'need') {
      need = value;
    } else if (name === 'good' && value.trim().toLowerCase() === 'best') {
      fields.best = true;
    } else if (name === 'good') {
      fields.good.push(value);
    } else if (name === 'goal') {
      fields.goals.push(value);
    } else if (name === 'turn' || name === 'on') {
      fields[name] = value;
    } else if (name === 'down-to') {
      fields.downTo = value;
    } else if (name === 'redraws' || name === 'free') {
      fields[name] = value;
    } else if (name === 'keep' || name === 'redraw-cards') {
      fields.redrawCards = value;
    } else if (['deck', 'hand', 'redraw'].includes(name)) {
      fields[name] = value;
    }
  }
  if (groups.length > 0) {
    fields.groups = groups;
    if (!game.some((option) => /^--(keep|redraw-cards)=/.test(option))) fields.redrawCards = '0';
  } else if (need !== null) fields.groups = need.split(',').map((cards, i) => ({ name: `kind-${i + 1}`, cards }));
  return fields;
}

// The form's settings as options, the ones at the original game's left out, for an
// address or a command line of a game handsim-exact would refuse: the player's text
// as typed.
export function typedOptions(fields, original) {
  const out = [];
  let defaults = original;
  if (fields.need !== null && fields.need !== undefined) {
    out.push('--need', fields.need);
  } else if (JSON.stringify(fields.groups) !== JSON.stringify(original.groups)) {
    for (const g of fields.groups) out.push('--group', `${g.name}=${g.cards}`);
    defaults = { ...original, redrawCards: '0' };  // with --group, no redraw cards unless given
  }
  out.push(...goodOptions(fields));
  if ((fields.redraws ?? '') !== '') out.push('--redraws', fields.redraws);
  if ((fields.free ?? '0') !== (defaults.free ?? '0')) out.push('--free', fields.free);
  if ((fields.turn ?? '') !== '') out.push('--turn', fields.turn);
  if ((fields.turn ?? '') !== '' && (fields.on ?? 'play') !== 'play') out.push('--on', fields.on);
  for (const terms of fields.goals ?? []) out.push('--goal', terms);
  for (const [key, name] of [['redrawCards', 'redraw-cards'], ['deck', 'deck'], ['hand', 'hand'], ['redraw', 'redraw'], ['downTo', 'down-to']]) {
    if (fields[key] !== defaults[key]) out.push(`--${name}`, fields[key]);
  }
  return out;
}

// The page's address for options given as pairs ("--deck", "100"), a flag alone
// ("--compare"): the bare page when there are none.
export function addressOf(options) {
  const params = [];
  for (let i = 0; i < options.length; ++i) {
    const name = options[i].slice(2);
    if (FLAGS.includes(name)) params.push(encodeURIComponent(name));
    else if (i + 1 < options.length) params.push(new URLSearchParams([[name, options[++i]]]).toString());
  }
  const query = params.join('&');
  return `${location.pathname}${query ? `?${query}` : ''}`;
}

// A word as a POSIX shell reads it back: as it is when it holds only characters no
// shell treats specially, else in single quotes (a quote in it as '\'').
export function shellWord(word) {
  return /^[A-Za-z0-9_=,.:/+@%-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}

// The handsim-exact command line that asks the same.
export function commandOf(options) {
  return ['handsim-exact', ...options].map(shellWord).join(' ');
}
