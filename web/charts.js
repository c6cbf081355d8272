// The page's charts, drawn here as SVG: where trials end, as bars, and a sweep's
// chances against the count, as lines. Each carries its figures in words in its
// title, and each mark its chance (0 to 1) in data-chance.
const SVG = 'http://www.w3.org/2000/svg';

function svg(tag, attributes, text) {
  const e = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

function chartOf(id, width, height, title) {
  const chart = svg('svg', {
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    'aria-labelledby': `${id}-title`,
    preserveAspectRatio: 'xMinYMin meet',
  });
  chart.append(svg('title', { id: `${id}-title` }, title));
  return chart;
}

// The width to draw a chart at, in pixels: its box's, within limits, so that its
// text keeps its size on a phone.
export function widthFor(box, widest) {
  return Math.max(300, Math.min(widest, box.clientWidth || widest));
}

// Horizontal bars, one a way a trial ends ({label, chance, text}: the chance from 0
// to 1 and in percent), the last for trials that keep no hand (unless lastUncounted is
// false: under the best keep every trial keeps one), scaled to the largest; or, given
// another id and heading for its title, as many bars of another figure, all alike.
export function endsChart(bars, width, lastUncounted = true, id = 'chart', heading = 'Where trials end') {
  const labelWidth = Math.min(176, width * 0.45);
  const valueWidth = 64;
  const barHeight = 24;
  const gap = 8;
  const height = bars.length * (barHeight + gap);
  const largest = Math.max(...bars.map((b) => b.chance), 1e-12);
  const chart = chartOf(id, width, height, `${heading}: ${bars.map((b) => `${b.label} ${b.text}`).join(', ')}`);
  bars.forEach((b, i) => {
    const y = i * (barHeight + gap);
    const length = ((width - labelWidth - valueWidth) * b.chance) / largest;
    chart.append(svg('text', { x: labelWidth - 8, y: y + barHeight / 2, class: 'bar-label' }, b.label));
    chart.append(svg('rect', {
      x: labelWidth, y, width: Math.max(length, 1), height: barHeight,
      class: i + 1 < bars.length || !lastUncounted ? 'bar good' : 'bar uncounted',
      'data-chance': String(b.chance),
    }));
    chart.append(svg('text', { x: labelWidth + length + 6, y: y + barHeight / 2, class: 'bar-value' }, b.text));
  });
  return chart;
}

// A sweep's chances against the count (the page's binding's sweep answer): the chance
// a row counts (of keeping a good hand, or in a game with turns of the goal) as a line
// with a point a count, the opening hand's dashed beside it, the count asked marked,
// and the target, when there is one, as a level line with the fewest count that
// reaches it ringed.
export function sweepChart(answer, width) {
  const height = 236;
  const left = 46;
  const right = 14;
  const top = 14;
  const bottom = 42;
  const { rows } = answer;
  const first = rows[0].count;
  const last = rows.at(-1).count;
  const x = (count) => (last === first ? (left + width - right) / 2 : left + ((count - first) * (width - left - right)) / (last - first));
  const y = (chance) => top + (1 - chance) * (height - top - bottom);
  const turns = answer.goalHead !== '';
  const countedText = (r) => (turns ? r.goalText : r.chanceText);
  const words = rows.map((r) => `${r.count}: ${countedText(r)}`).join(', ');
  const chart = chartOf('sweep-chart', width, height,
    `The chance of ${turns ? `the ${answer.goalHead}` : 'keeping a good hand'} for each count of ${answer.swept}: ${words}. ${
      answer.conclusion}`);
  for (const level of [0, 0.25, 0.5, 0.75, 1]) {
    chart.append(svg('line', { x1: left, x2: width - right, y1: y(level), y2: y(level), class: 'grid' }));
    chart.append(svg('text', { x: left - 6, y: y(level), class: 'axis-label level' }, `${100 * level} %`));
  }
  const step = Math.ceil(rows.length / 12);
  rows.forEach((r, i) => {
    if (i % step === 0 || i + 1 === rows.length) {
      chart.append(svg('text', { x: x(r.count), y: height - bottom + 16, class: 'axis-label count' }, String(r.count)));
    }
  });
  chart.append(svg('text', { x: (left + width - right) / 2, y: height - 8, class: 'axis-label name' }, answer.swept));
  if (answer.asked >= first && answer.asked <= last) {
    chart.append(svg('line', { x1: x(answer.asked), x2: x(answer.asked), y1: top, y2: height - bottom, class: 'asked' }));
    chart.append(svg('text', { x: x(answer.asked) + 4, y: top + 8, class: 'axis-label asked-label' }, 'as asked'));
  }
  if (answer.target !== null) {
    chart.append(svg('line', { x1: left, x2: width - right, y1: y(answer.target), y2: y(answer.target), class: 'target' }));
  }
  const line = (key, className) => svg('polyline', {
    points: rows.map((r) => `${x(r.count).toFixed(1)},${y(r[key]).toFixed(1)}`).join(' '),
    class: className,
  });
  chart.append(line('opening', 'line opening'), line('counted', 'line good'));
  rows.forEach((r, i) => {
    const point = svg('circle', {
      cx: x(r.count), cy: y(r.counted), r: i === answer.fewest ? 6 : 3.5,
      class: i === answer.fewest ? 'point fewest' : 'point',
      'data-count': String(r.count),
      'data-chance': String(r.counted),
    });
    point.append(svg('title', {}, turns
      ? `${r.count} ${answer.swept}: the ${answer.goalHead} ${r.goalText} (a good hand ${r.chanceText}, the opening hand alone ${r.openingText})`
      : `${r.count} ${answer.swept}: ${r.chanceText} (the opening hand alone: ${r.openingText})`));
    chart.append(point);
  });
  return chart;
}
