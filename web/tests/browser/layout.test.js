// The page in every hand, judged from the rendered boxes of its texts: no
// value touches another or leaves its cell at any width from 320 px, in any
// unit and rate up to the widest value the page can print; a phone on its
// side has the tempo box and every value on its first screen, the controls
// beside the chart; nothing scrolls sideways whatever is typed or linked; and
// the focus ring stands out on every control, in light and dark.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clearTempo, press, setClipboard, useSession } from './harness.js';

const session = useSession();

const kScreens = [
  ['phone 320', 320, 568],
  ['phone 360', 360, 740],
  ['phone on its side', 740, 360],
  ['desktop', 1280, 800],
];

// From ordinary to absurd: the widest values of each unit, the whole-note
// samples at 192 kHz growing a figure at a time, and the 312-character
// values of a tempo just above the least a double holds.
const kValueCases = [
  '?bpm=120&unit=samples&rate=48000',
  '?bpm=60&unit=samples&rate=192000',
  '?bpm=20&unit=samples&rate=192000',
  '?bpm=1&unit=samples&rate=192000',
  '?bpm=0.01&unit=samples&rate=192000',
  '?bpm=0.0001&unit=samples&rate=192000',
  '?bpm=1&unit=ms',
  '?bpm=1000&unit=hz',
  '?bpm=1e-300&unit=samples&rate=192000',
];

// Where each value's text is drawn, against its own cell and the texts
// beside it: the rectangles of the text itself (a Range over its text node),
// not the element's, which a text can overflow.
async function valueBoxes(page) {
  return page.evaluate(() => {
    const rectOf = (element) => {
      const range = document.createRange();
      range.selectNodeContents(element);
      return [...range.getClientRects()].filter((r) => r.width > 0);
    };
    const cells = [...document.querySelectorAll('#results td[data-note]')];
    return cells.map((cell) => {
      const box = cell.getBoundingClientRect();
      const style = getComputedStyle(cell);
      const lines = rectOf(cell.querySelector('.value'));
      const head = cell.parentElement.querySelector('th');
      return {
        note: cell.dataset.name,
        text: cell.querySelector('.value').textContent,
        cell: { left: box.left, right: box.right, top: box.top, bottom: box.bottom },
        lines: lines.map((r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom })),
        head: rectOf(head).map((r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom })),
        size: parseFloat(style.fontSize),
      };
    });
  });
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

for (const [screen, width, height] of kScreens) {
  for (const scheme of ['light', 'dark']) {
    test(`no value touches another or leaves its cell: ${screen}, ${scheme}`, async () => {
      for (const query of kValueCases) {
        const page = await session.open(query, { width, height, scheme, touch: width < 800 });
        const boxes = await valueBoxes(page);
        const label = `${query} at ${width}x${height}`;
        for (const value of boxes) {
          const what = `${label}: ${value.note} "${value.text.slice(0, 16)}"`;
          assert.ok(value.lines.length > 0, `${what} is drawn`);
          for (const line of value.lines) {
            // Inside its cell, with room to spare on both sides.
            assert.ok(line.left >= value.cell.left + 2 && line.right <= value.cell.right - 2, `${what} leaves its cell`);
            assert.ok(line.top >= value.cell.top - 0.5 && line.bottom <= value.cell.bottom + 0.5, `${what} leaves its row`);
            for (const head of value.head) assert.ok(!overlaps(line, head), `${what} runs into its row's name`);
          }
          // A value a person may really meet stays on one line, in a size
          // that can be read; only the absurd ones wrap.
          if (value.text.length <= 11) {
            assert.equal(value.lines.length, 1, `${what} wraps`);
            assert.ok(value.size >= 12, `${what} is ${value.size} px`);
          }
        }
        // Neighbours keep apart: at least 4 px between the texts of a row.
        const rows = new Map();
        for (const value of boxes) {
          const key = Math.round(value.cell.top);
          rows.set(key, [...(rows.get(key) ?? []), value]);
        }
        for (const row of rows.values()) {
          row.sort((a, b) => a.cell.left - b.cell.left);
          for (let i = 1; i < row.length; ++i) {
            const left = Math.max(...row[i - 1].lines.map((l) => l.right));
            const right = Math.min(...row[i].lines.map((l) => l.left));
            assert.ok(right - left >= 4, `${label}: ${row[i - 1].note} and ${row[i].note} are ${right - left} px apart`);
          }
        }
        // The unit words whole inside their segments, the list's choice
        // inside the list.
        const labels = await page.evaluate(() =>
          [...document.querySelectorAll('.unit span, #results thead th')].map((element) => {
            const range = document.createRange();
            range.selectNodeContents(element);
            const text = range.getBoundingClientRect();
            const box = element.closest('label, th').getBoundingClientRect();
            return { word: element.textContent, inside: text.left >= box.left && text.right <= box.right };
          }));
        for (const { word, inside } of labels) assert.ok(inside, `${label}: "${word}" is cut`);
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= width, `${label} scrolls sideways`);
        assert.deepEqual(page.errors, [], label);
        await page.close();
      }
    });
  }
}

test('while a tempo is typed, every value fits the moment it is shown, and the room comes back once typing pauses', async () => {
  const page = await session.open('?bpm=120&unit=samples&rate=192000', { width: 360, height: 740, touch: true });
  const check = async (what) => {
    for (const value of await valueBoxes(page)) {
      for (const line of value.lines) {
        assert.ok(line.left >= value.cell.left + 2 && line.right <= value.cell.right - 2, `${what}: ${value.note} leaves its cell`);
        for (const head of value.head) assert.ok(!overlaps(line, head), `${what}: ${value.note} runs into its row's name`);
      }
    }
  };
  const layout = () => page.$eval('#results', (table) => table.dataset.layout);
  assert.equal(await layout(), 'row');
  await page.click('#bpm', { clickCount: 3 });
  // 1 BPM at 192 kHz: eleven characters, more than three columns beside the
  // note lengths hold at 360 px; then 12, 120 and back.
  for (const key of ['1', '2', '0', 'Backspace', 'Backspace', 'Digit5']) {
    await page.keyboard.press(key);
    await check(`after ${key}, ${await page.$eval('#bpm', (input) => input.value)}`);
  }
  assert.equal(await page.$eval('#bpm', (input) => input.value), '15');
  await page.waitForFunction(() => document.getElementById('results').dataset.layout === 'row', { timeout: 3000 });
  await check('after the pause');
  await page.close();
});

// The chart's width is first reported by the browser at the next frame, but
// the first values are laid out as soon as they are written: whatever reads
// the page the moment it says it is ready (as these tests do) must find them
// fitted already.
test('the first values are fitted before the page says it is ready', async () => {
  const page = await session.open('?bpm=0.01&unit=samples&rate=192000', {
    width: 320,
    height: 568,
    touch: true,
    beforeLoad: (opening) => opening.evaluateOnNewDocument(() => {
      new MutationObserver(() => {
        if (!document.documentElement.hasAttribute('data-ready') || window.atReady) return;
        window.atReady = [...document.querySelectorAll('#results td[data-note]')].filter((cell) => {
          const range = document.createRange();
          range.selectNodeContents(cell.querySelector('.value'));
          const text = range.getBoundingClientRect();
          const box = cell.getBoundingClientRect();
          return text.left < box.left || text.right > box.right;
        }).map((cell) => cell.dataset.name);
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
    }),
  });
  assert.deepEqual(await page.evaluate(() => window.atReady), []);
  await page.close();
});

test('a phone on its side: the tempo box and all 27 values on the first screen, the controls beside the chart', async () => {
  const sides = [[740, 360], [667, 375], [568, 320]];
  for (const scheme of ['light', 'dark']) {
    for (const [width, height] of sides) for (const query of ['?bpm=120&unit=ms', '?bpm=60&unit=samples&rate=192000', '?bpm=1&unit=samples&rate=192000', '?bpm=0.01&unit=samples&rate=192000']) {
      const page = await session.open(query, { width, height, scheme, touch: true });
      const places = await page.evaluate(() => {
        const box = (element) => {
          const { top, right, bottom, left } = element.getBoundingClientRect();
          return { top, right, bottom, left };
        };
        return {
          tempo: box(document.getElementById('bpm')),
          units: box(document.querySelector('.units')),
          chart: box(document.getElementById('results')),
          values: [...document.querySelectorAll('#results td[data-note]')].map((cell) => box(cell)),
        };
      });
      const at = `${query} at ${width}x${height}`;
      assert.ok(places.tempo.bottom <= height && places.tempo.top >= 0, `${at}: the tempo box is on the first screen`);
      for (const value of places.values) assert.ok(value.bottom <= height && value.right <= width, `${at}: a value below the first screen`);
      assert.ok(places.chart.left >= places.tempo.right && places.chart.left >= places.units.right,
        `${at}: the chart is beside the controls`);
      await page.close();
    }
  }
});

// Pastes `text` into Other rate and presses Enter.
async function otherRate(page, text) {
  await page.select('#rate', 'other');
  await page.click('#other-rate', { clickCount: 3 });
  await setClipboard(page, text);
  await press(page, 'Control+KeyV');
  await page.keyboard.press('Enter');
}

// How people set their screens: the browser's zoom (the CSS viewport shrinks
// as the device pixels per CSS pixel grow), a larger default text size, and
// short phones on their side.
const kSettings = [
  // what, CSS width, height, device pixels per CSS pixel, default text size
  ['a 1280 by 800 laptop at 200 % zoom', 640, 400, 2, 16],
  ['a 1280 by 800 laptop at 400 % zoom', 320, 200, 4, 16],
  ['a 360 px phone with 24 px text', 360, 740, 1, 24],
  ['a 360 px phone with 32 px text', 360, 740, 1, 32],
  ['a 320 px phone with 32 px text', 320, 568, 1, 32],
  ['a 568 by 320 phone on its side', 568, 320, 1, 16],
  ['a 640 by 360 phone on its side', 640, 360, 1, 16],
  ['a 667 by 375 phone on its side', 667, 375, 1, 16],
  ['a 320 px phone', 320, 568, 1, 16],
];

test('the tempo box and the delay time show their whole text at every zoom and text size, and nothing scrolls sideways', async () => {
  for (const [what, width, height, scale, text] of kSettings) {
    const page = await session.open('?unit=samples&rate=192000', { width, height });
    await page.setViewport({ width, height, deviceScaleFactor: scale });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Page.setFontSizes', { fontSizes: { standard: text, fixed: text } });
    await clearTempo(page);
    await page.keyboard.type('120.00');
    await page.click('#reverse summary');
    await page.click('#reverse-value');
    await page.keyboard.type('1234.5678');
    const seen = await page.evaluate(() => {
      const field = (id) => {
        const e = document.getElementById(id);
        return { id, value: e.value, client: e.clientWidth, scroll: e.scrollWidth };
      };
      const buttons = ['tap', 'double', 'halve'].map((id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        return { id, left: box.left, right: box.right, lines: document.getElementById(id).getClientRects().length };
      });
      return {
        fields: [field('bpm'), field('reverse-value')],
        buttons,
        width: innerWidth,
        pageWidth: document.documentElement.scrollWidth,
      };
    });
    assert.ok(seen.pageWidth <= seen.width, `${what}: the page is ${seen.pageWidth} px wide in ${seen.width}`);
    // The widest common values (1 BPM at 192 kHz): each on one line, never a
    // number broken into what reads as two.
    await clearTempo(page);
    await page.keyboard.type('1');
    const broken = (await valueBoxes(page)).filter((v) => new Set(v.lines.map((r) => Math.round(r.top))).size > 1);
    assert.deepEqual(broken.map((v) => `${v.note}: ${v.text}`), [], what);
    for (const f of seen.fields) {
      assert.ok(f.scroll <= f.client, `${what}: #${f.id} holding "${f.value}" shows ${f.client} of its ${f.scroll} px`);
    }
    for (const b of seen.buttons) {
      assert.ok(b.left >= 0 && b.right <= seen.width + 0.5, `${what}: #${b.id} from ${b.left} to ${b.right} px of ${seen.width}`);
    }
    await page.close();
  }
});

test('nothing scrolls sideways at 320 and 360 px, whatever is typed or linked', async () => {
  const digits = (n) => '9'.repeat(n);
  const keys = Array.from({ length: 300 }, (_, i) => `k${i}=${i}`).join('&');
  const cases = [
    // what, query, what is done on the page
    ['a 309-figure tempo in the status and the caption', '?bpm=1e308&unit=ms', null],
    ['a tempo of 4,000 figures in the address', `?bpm=${digits(4000)}`, null],
    ['hundreds of unknown keys', `?${keys}`, null],
    ['a 200-character key', `?${'x'.repeat(200)}=1`, null],
    ['300 figures in Other rate, Enter, and the delay time open', '?bpm=120&unit=samples', async (page) => {
      await otherRate(page, digits(300));
      await page.click('#reverse summary');
    }],
    ['400 figures in Other rate and Enter', '?bpm=120&unit=samples', (page) => otherRate(page, digits(400))],
    ['a long delay time refused', '?bpm=120', async (page) => {
      await page.click('#reverse summary');
      await page.click('#reverse-value');
      await setClipboard(page, digits(500));
      await press(page, 'Control+KeyV');
      await page.keyboard.press('Enter');
    }],
  ];
  for (const width of [320, 360]) {
    for (const [what, query, act] of cases) {
      const page = await session.open(query, { width, height: 740, touch: true });
      if (act) await act(page);
      const widest = await page.evaluate(() => {
        let right = 0;
        for (const element of document.querySelectorAll('body *')) {
          if (element.getClientRects().length === 0) continue;
          right = Math.max(right, element.getBoundingClientRect().right);
        }
        return { right, scroll: document.documentElement.scrollWidth };
      });
      assert.ok(widest.scroll <= width, `${what} at ${width}: the page is ${widest.scroll} px wide`);
      assert.ok(widest.right <= width + 0.5, `${what} at ${width}: something reaches ${widest.right} px`);
      await page.close();
    }
  }
});

// Relative luminance and contrast of CSS colours as getComputedStyle gives
// them (rgb or rgba; a transparent background is the panel's).
const kContrastScript = `
window.__contrast = (a, b) => {
  const parse = (c) => c.match(/[\\d.]+/g).map(Number);
  const lum = (c) => {
    const [r, g, b] = parse(c).slice(0, 3).map((v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};
window.__background = (element) => {
  for (let e = element; e; e = e.parentElement) {
    const colour = getComputedStyle(e).backgroundColor;
    const alpha = colour.startsWith('rgba') ? parse(colour)[3] : 1;
    if (colour !== 'transparent' && alpha !== 0) return colour;
  }
  return getComputedStyle(document.documentElement).backgroundColor;
  function parse(c) { return c.match(/[\\d.]+/g).map(Number); }
};
`;

test('the focus ring stands at 3:1 against the control and the page, on every control, light and dark', async () => {
  for (const scheme of ['light', 'dark']) {
    for (const unit of ['ms', 'samples']) {
      const page = await session.open(`?bpm=120&unit=${unit}`, { width: 360, height: 740, scheme });
      await page.evaluate(kContrastScript);
      await page.click('#reverse summary');
      await page.focus('#bpm');
      const seen = new Set();
      for (let stop = 0; stop < 30; ++stop) {
        if (stop > 0) await page.keyboard.press('Tab');
        const ring = await page.evaluate(() => {
          const focused = document.activeElement;
          if (focused === document.body) return null;
          // A unit's radio is invisible: its segment wears the ring.
          const wearer = focused.matches('input[type="radio"]') ? focused.closest('label') : focused;
          const style = getComputedStyle(wearer);
          const face = window.__background(wearer);
          const page = window.__background(wearer.parentElement);
          const width = parseFloat(style.outlineWidth);
          const inside = parseFloat(style.outlineOffset) < 0;
          return {
            id: focused.id || (focused.name ? `${focused.name} ${focused.value}` : focused.textContent.trim()),
            visible: style.outlineStyle !== 'none' && width >= 2,
            // A ring inside the control is seen against its face alone; one
            // outside it against the page, next to the control's edge.
            againstFace: window.__contrast(style.outlineColor, face),
            againstPage: inside ? null : window.__contrast(style.outlineColor, page),
          };
        });
        if (ring === null || seen.has(ring.id)) break;
        seen.add(ring.id);
        const what = `${scheme}, ${unit}: ${ring.id}`;
        assert.ok(ring.visible, `${what} shows no ring`);
        assert.ok(ring.againstFace >= 3, `${what}: ring ${ring.againstFace.toFixed(2)}:1 against the control`);
        if (ring.againstPage !== null) assert.ok(ring.againstPage >= 3, `${what}: ring ${ring.againstPage.toFixed(2)}:1 against the page`);
      }
      assert.ok(seen.size >= 8, `${[...seen].join(', ')}`);
      await page.close();
    }
  }
});
