// The page in a real browser (Debian's chromium, headless): the demo's opening played by touches
// against the desktop host's journal and pictures, progress across reloads, the frame rate, a second
// tab, refused storage, the page's lifecycle. scripts/test-web builds the site and runs this.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { CLOCK, FIREFOX, ROOT, TEST_HOOKS, compareCanvas, desktopRun, frames, journal, openGame, play, printSave,
         scriptSteps, startBrowser, stored } from './support.mjs';

const DEMO = readFileSync(join(ROOT, 'host/demo.script'), 'utf8');
const OPENING = 720; // the main menu, the sound switch, the information, the level select, two throws
const TEST_PAGE = `?clock=${CLOCK}`; // with the test hooks: frames on demand, the software renderer
// Pixels of the page's software renderer against the offscreen renderer's: the same SDL, the same
// pixel format. Allowed: differences of at most 2 levels, and at most 0.5% of the pixels beyond that:
// a turned sprite is resampled with each C library's sine and cosine, which differ in the last bits, so
// pixels along its edges may flip (a tilted graze: about 500 of 384,000).
const LEVELS = 2;
const SHARE = 0.005;
const FAILURES = process.env.TP_WEB_FAILURES || join(ROOT, 'build/web-test-failures');

let world;
before(async () => { world = await startBrowser(); });
after(async () => { await world.close(); });

describe('the demo in the page', () => {
  it('plays the opening by touches with the journal and the pictures of the desktop host', async () => {
    const steps = scriptSteps(DEMO, OPENING);
    const desktop = desktopRun(DEMO.split('\n').filter((l) => {
      const m = /^at (\d+)/.exec(l);
      return !m || Number(m[1]) <= OPENING;
    }).join('\n') + `\nat ${OPENING} quit\n`);
    const page = await openGame(world.browser, world.site, TEST_PAGE);
    const compared = [];
    await play(page, steps, OPENING, async (name) => {
      const result = await compareCanvas(page, desktop.shot(name), LEVELS);
      compared.push(name);
      if (result.differing !== 0 && result.differing > SHARE * result.pixels) {
        mkdirSync(FAILURES, { recursive: true });
        if (result.diff) writeFileSync(join(FAILURES, name.replace('.png', '-differing.png')), Buffer.from(result.diff, 'base64'));
        assert.fail(`${name}: ${result.differing} pixels differ by more than ${LEVELS} levels ` +
                    `(worst ${result.worst}); marked in ${FAILURES}`);
      }
    });
    assert.ok(compared.length >= 8, `compared ${compared.join(', ')}`);
    const lines = (await journal(page)).filter((l) => Number(/"frame":(\d+)/.exec(l)[1]) <= OPENING);
    assert.deepEqual(lines, desktop.lines.filter((l) => Number(/"frame":(\d+)/.exec(l)[1]) <= OPENING));
    assert.ok(lines.some((l) => l.includes('"level_1_point"')), 'the clean throw scored');
    // The throw records the page keeps are the desktop's --throws file of the same run, but for
    // the angle (real touches land on whole pixels of the canvas, the script's on exact points),
    // the run's id and the host's name.
    const rows = (text) => text.split('\r\n').filter((l) => l !== '').map((l) => l.split(','));
    const got = rows(await page.evaluate(() => window.tumblepaw.java.throws()));
    const want = rows(desktop.throws);
    assert.equal(got.length, want.length);
    assert.ok(got.length >= 3, 'the header and the two throws');
    const [ANGLE, RUN, PLATFORM] = ['angle', 'run_id', 'platform'].map((name) => want[0].indexOf(name));
    const kept = (row, i) => row.filter((_, c) => c !== ANGLE && (i === 0 || (c !== RUN && c !== PLATFORM)));
    got.forEach((row, i) => {
      assert.deepEqual(kept(row, i), kept(want[i], i));
      if (i > 0) {
        assert.ok(Math.abs(Number(row[ANGLE]) - Number(want[i][ANGLE])) < 0.5, `${row} / ${want[i]}`);
        assert.equal(row[PLATFORM], 'web');
        assert.match(row[RUN], /^[0-9a-f]{16}$/);
        assert.equal(row[RUN], got[1][RUN], 'one run, one id');
      }
    });
    assert.deepEqual(page.errors, []);
    desktop.remove();
    await page.close();
  });
});

// The hash every platform asserts for the demo's journal (tests/support/Golden.h): FNV-1a, 32 bits.
function fnv1a(text) {
  let hash = 2166136261;
  for (const byte of Buffer.from(text, 'utf8')) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return hash;
}
const GOLDEN = readFileSync(join(ROOT, 'tests/support/Golden.h'), 'utf8');
const DEMO_JOURNAL_HASH = Number(/DEMO_JOURNAL_HASH = (0x[0-9a-f]+)/.exec(GOLDEN)[1]);

const throwAt = (frame) => scriptSteps(`at ${frame} swipe 240.0 108.33 258.71 196.36 4`, frame + 10);
const OPENING_SCRIPT = DEMO.split('\n').filter((l) => {
  const m = /^at (\d+)/.exec(l);
  return !m || Number(m[1]) <= OPENING;
}).join('\n') + `\nat ${OPENING} quit\n`;

describe('the whole demo in the page', () => {
  it('writes the journal whose hash the native and arm64 suites assert, on a scratch store', async () => {
    const context = await world.browser.createBrowserContext();
    // A player's progress first: a script must neither read it nor save over it.
    const player = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`, { context });
    await play(player, throwAt(30), 300);
    const progress = await stored(player);
    assert.equal(printSave(progress.settings, progress.key).points, 1);
    await player.close();
    const page = await openGame(world.browser, world.site, `?script=demo.script&clock=${CLOCK}`,
                                { context, test: { frames: 'manual' } });
    for (let chunk = 0; chunk < 20 && await page.evaluate(() => window.tumblepaw.running()); chunk += 1) {
      await frames(page, 250).catch(() => {}); // the app ends within the last chunk
    }
    const text = (await journal(page)).map((l) => l + '\n').join('');
    assert.equal(fnv1a(text), DEMO_JOURNAL_HASH, `0x${fnv1a(text).toString(16)}`);
    assert.deepEqual(await stored(page), progress, 'the player\'s progress as it was');
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  // Frames as fast as the browser makes them: a run that took the frames' real times would throw
  // at other frames than the desktop.
  it('steps one 1/60 s tick a frame with the display\'s frames: the desktop\'s journal frame for frame', async () => {
    const fast = await startBrowser({ extraArgs: ['--disable-frame-rate-limit', '--disable-gpu-vsync'],
                                      prefs: { 'layout.frame_rate': 240 } });
    try {
      const unroute = fast.site.route(/^\/opening\.script/, (request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/plain' });
        response.end(OPENING_SCRIPT);
      });
      const page = await openGame(fast.browser, fast.site, `?script=opening.script&clock=${CLOCK}`, { test: null });
      await page.waitForFunction(() => window.tumblepaw.stats.ended, { timeout: 60000 });
      const desktop = desktopRun(OPENING_SCRIPT);
      assert.deepEqual(await journal(page), desktop.lines);
      desktop.remove();
      unroute();
    } finally {
      await fast.close();
    }
  });
});

describe('saved progress', () => {
  it('comes back after a reload, and a reload right after a score-up\'s save loses nothing', async () => {
    const context = await world.browser.createBrowserContext();
    const page = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`, { context });
    await play(page, throwAt(30), 40);
    // Frame by frame until the score-up's save reaches the browser's storage, then reload at once.
    let before = await stored(page);
    for (let n = 0; n < 400 && (await stored(page)).settings === before.settings; n += 1) await frames(page, 1);
    const saved = await stored(page);
    assert.notEqual(saved.settings, before.settings, 'the score-up was saved');
    await page.reload();
    await page.waitForFunction(() => window.tumblepaw.ready());
    const after = await stored(page);
    assert.equal(after.settings, saved.settings);
    let progress = printSave(after.settings, after.key);
    assert.equal(progress.points, 1);
    assert.deepEqual(progress.highscores, [1, 0, 0]);
    // The reloaded game read it: one more scoring throw makes 2 points and a best of 1 still.
    await play(page, throwAt(30), 40);
    before = await stored(page);
    for (let n = 0; n < 400 && (await stored(page)).settings === before.settings; n += 1) await frames(page, 1);
    progress = printSave((await stored(page)).settings, after.key);
    assert.equal(progress.points, 2);
    await context.close();
  });
});

describe('progress an older page kept', () => {
  it('moves from localStorage into IndexedDB, whole', async () => {
    const first = await world.browser.createBrowserContext();
    const player = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`, { context: first });
    await play(player, throwAt(30), 300);
    const progress = await stored(player);
    assert.equal(printSave(progress.settings, progress.key).points, 1);
    await first.close();
    // The same progress as the page before IndexedDB kept it.
    const context = await world.browser.createBrowserContext();
    const blank = await context.newPage();
    await blank.goto(world.site.url + 'demo.script');
    await blank.evaluate((p) => {
      localStorage.setItem('tumblepaw/settings.xml', p.settings);
      localStorage.setItem('tumblepaw/device.key', p.key);
    }, progress);
    await blank.close();
    const page = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`, { context });
    assert.deepEqual(await stored(page), progress);
    assert.deepEqual(await page.evaluate(() => [localStorage.getItem('tumblepaw/settings.xml'),
                                                localStorage.getItem('tumblepaw/device.key')]), [null, null]);
    await context.close();
  });
});

describe('the frame rate', () => {
  // The same throw from the same moment at 60, 120 and 30 frames a second: the same outcome, ending
  // after the same game time (51 ticks of flight, the fade and the results), within one frame.
  it('keeps a throw at 51 ticks and its outcome at 120 Hz and at 30 Hz', async () => {
    const ends = {};
    for (const hz of [60, 120, 30]) {
      const page = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`);
      const perTick = hz / 60;
      const swipe = [[0, 'down'], [1, 'move'], [2, 'move'], [3, 'move'], [4, 'up']].map(([k, kind]) => {
        const t = k / 4;
        return { frame: Math.round((30 + k) * perTick), kind, x: 240 + 18.71 * t, y: 108.33 + 88.03 * t };
      });
      await play(page, swipe, Math.round(300 * perTick), () => {}, 1 / hz);
      const end = (await journal(page)).find((l) => l.includes('"showAd"'));
      const outcome = (await journal(page)).find((l) => /level_1_(point|miss)/.test(l));
      assert.ok(end && outcome, `${hz} Hz: the throw ended`);
      ends[hz] = { seconds: Number(/"frame":(\d+)/.exec(end)[1]) / hz, outcome: /level_1_\w+/.exec(outcome)[0] };
      await page.close();
    }
    assert.equal(ends[120].outcome, ends[60].outcome);
    assert.equal(ends[30].outcome, ends[60].outcome);
    assert.ok(Math.abs(ends[120].seconds - ends[60].seconds) <= 1 / 60 + 1e-9, JSON.stringify(ends));
    assert.ok(Math.abs(ends[30].seconds - ends[60].seconds) <= 1 / 30 + 1e-9, JSON.stringify(ends));
  });
});

describe('the page around the game', () => {
  it('in a second tab plays, keeps nothing and says so', async () => {
    const context = await world.browser.createBrowserContext();
    const first = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`, { context });
    await frames(first, 2); // the room is running: the Java part's calls save from now on
    const second = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`, { context });
    const notice = await second.$eval('#notice', (e) => (e.hidden ? '' : e.textContent));
    assert.match(notice, /open in another tab/);
    await frames(second, 2);
    const before = await stored(first);
    await second.evaluate(() => window.tumblepaw.java.alerts(3)); // the Java part's badge: a save
    await frames(second, 2);
    assert.deepEqual(await stored(second), before);
    await first.bringToFront(); // the other one is in the background now
    await first.evaluate(() => window.tumblepaw.java.alerts(2));
    await frames(first, 2);
    assert.notEqual((await stored(first)).settings, before.settings, 'the first tab still saves');
    await context.close();
  });

  it('plays when the browser keeps nothing, and says so once', async () => {
    const context = await world.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument((hooks) => {
      window.tumblepawTest = hooks;
      for (const name of ['localStorage', 'indexedDB']) {
        Object.defineProperty(window, name, { get() { throw new DOMException('denied', 'SecurityError'); } });
      }
    }, TEST_HOOKS);
    await page.setViewport({ width: 480, height: 800, hasTouch: true });
    await page.goto(world.site.url + `${TEST_PAGE}&level=1`);
    await page.waitForFunction(() => window.tumblepaw.ready());
    assert.match(await page.$eval('#notice-text', (e) => e.textContent), /does not keep/);
    await play(page, scriptSteps('at 30 swipe 240.0 108.33 258.71 196.36 4', 40), 200);
    assert.ok((await journal(page)).some((l) => l.includes('level_1_point')), 'the game plays on');
    await context.close();
  });

  it('stops while hidden, sound suspended, without fast-forwarding after, and ends with "Play again"', async () => {
    const page = await openGame(world.browser, world.site, `?clock=${CLOCK}`, { test: null }); // frames from the display
    await page.waitForFunction(() => window.tumblepaw.frameCount() > 5);
    await page.touchscreen.tap(5, 5); // sound starts after a touch
    await page.waitForFunction(() => window.tumblepaw.audioState() === 'running', { timeout: 5000 });
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const stopped = await page.evaluate(() => [window.tumblepaw.frameCount(), window.tumblepaw.gameSeconds()]);
    await page.waitForFunction(() => window.tumblepaw.audioState() === 'suspended', { timeout: 5000 });
    await new Promise((r) => setTimeout(r, 1500));
    assert.deepEqual(await page.evaluate(() => [window.tumblepaw.frameCount(), window.tumblepaw.gameSeconds()]), stopped);
    await setHidden(false);
    await page.waitForFunction(() => window.tumblepaw.audioState() === 'running', { timeout: 5000 });
    await new Promise((r) => setTimeout(r, 300));
    const [, seconds] = await page.evaluate(() => [window.tumblepaw.frameCount(), window.tumblepaw.gameSeconds()]);
    assert.ok(seconds - stopped[1] < 1.0, `after 0.3 s shown the game went on ${seconds - stopped[1]} s`);
    await page.keyboard.press('Escape'); // the back key on the main menu ends the app
    await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
    assert.equal(await page.$eval('#again', (e) => e.textContent), 'Play again');
    await page.close();
  });
});

describe('on a phone', () => {
  it('takes a swipe that ends on the letterbox bar at the finger\'s real position', async () => {
    const page = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`,
                                { viewport: { width: 700, height: 800, deviceScaleFactor: 1, hasTouch: true, isMobile: true } });
    const left = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().left);
    assert.equal(left, 110);
    // From the animal to (560, 420): 80 design units right of the canvas, on the bar.
    const steps = scriptSteps('at 30 swipe 240.0 108.33 560 420 4', 40).map((step) => ({ ...step, x: step.x + left }));
    await play(page, steps, 300);
    const rows = (await page.evaluate(() => window.tumblepaw.java.throws())).split('\r\n').filter((l) => l !== '');
    assert.equal(rows.length, 2, rows.join('\n'));
    const angle = Number(rows[1].split(',')[rows[0].split(',').indexOf('angle')]);
    const real = (Math.atan2(420 - 108.33, 560 - 240) * 180) / Math.PI; // 44.2; at the canvas's edge 52.4
    assert.ok(Math.abs(angle - real) < 0.5, `thrown at ${angle} degrees, the finger went at ${real.toFixed(1)}`);
    await page.close();
  });

  it('asks for the phone upright in landscape on a touch screen, and nowhere else', async () => {
    // Firefox emulates no touch screen for a page: one with a touch screen of its own.
    const phone = FIREFOX ? await startBrowser({ prefs: { 'dom.maxtouchpoints.testing.value': 5 } }) : world;
    const page = await openGame(phone.browser, phone.site, TEST_PAGE,
                                { viewport: { width: 800, height: 400, deviceScaleFactor: 2, hasTouch: true, isMobile: true } });
    const upright = () => page.evaluate(() => {
      const box = document.getElementById('upright');
      return box.hidden ? null : box.textContent.trim();
    });
    assert.equal(await upright(), 'Turn your phone upright');
    await page.setViewport({ width: 400, height: 800, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    await page.waitForFunction(() => document.getElementById('upright').hidden);
    await page.close();
    if (phone !== world) await phone.close();
    const desk = await openGame(world.browser, world.site, TEST_PAGE, { viewport: { width: 900, height: 600 } });
    assert.equal(await desk.evaluate(() => document.getElementById('upright').hidden), true, 'a desktop window');
    await desk.close();
  });
});

describe('the page\'s assets', () => {
  // Quantised pictures and cut fonts against the originals, on the screens of the demo's opening:
  // what the eye cannot tell apart (premultiplied by alpha, levels 0 to 255).
  it('draw the opening\'s screens as the originals do, to the eye', async () => {
    const original = desktopRun(OPENING_SCRIPT, [], join(ROOT, 'assets'));
    const small = desktopRun(OPENING_SCRIPT);
    const page = await world.browser.newPage();
    await page.goto(world.site.url + 'demo.script');
    const names = scriptSteps(DEMO, OPENING).filter((step) => step.kind === 'shot').map((step) => step.name);
    for (const name of names) {
      const { mean, far } = await page.evaluate(async (a, b) => {
        const pixels = async (base64) => {
          const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
          const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
          context.drawImage(image, 0, 0);
          return context.getImageData(0, 0, image.width, image.height).data;
        };
        const [p, q] = [await pixels(a), await pixels(b)];
        let sum = 0;
        let farOff = 0;
        for (let i = 0; i < p.length; i += 4) {
          let worst = 0;
          for (let c = 0; c < 3; c += 1) {
            const d = Math.abs((p[i + c] * p[i + 3]) / 255 - (q[i + c] * q[i + 3]) / 255);
            sum += d;
            worst = Math.max(worst, d);
          }
          if (worst > 24) farOff += 1;
        }
        return { mean: sum / ((p.length / 4) * 3), far: farOff / (p.length / 4) };
      }, original.shot(name).toString('base64'), small.shot(name).toString('base64'));
      assert.ok(mean < 1.0 && far < 0.002, `${name}: ${mean.toFixed(2)} levels apart on average, ${(far * 100).toFixed(2)}% far off`);
    }
    original.remove();
    small.remove();
    await page.close();
  });
});

describe('on a dense screen', () => {
  // At three device pixels a design unit, a picture scaled in steps changes colour only every third
  // pixel; scaled smoothly, and text drawn at the real pixels, it changes between them too.
  it('draws pictures and text smooth at DPR 3, not in steps', async () => {
    const page = await openGame(world.browser, world.site, `${TEST_PAGE}&level=1`, {
      test: { frames: 'manual' }, viewport: { width: 480, height: 800, deviceScaleFactor: 3, hasTouch: true, isMobile: true } });
    // Without WebGL (headless firefox here) the software renderer draws at the CSS size, and the
    // browser scales the canvas up smoothly.
    const webgl = await page.evaluate(() => Boolean(document.createElement('canvas').getContext('webgl')));
    assert.deepEqual(await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]),
                     webgl ? [1440, 2400] : [480, 800]);
    await frames(page, 20);
    const shot = Buffer.from(await page.screenshot({ clip: { x: 0, y: 0, width: 480, height: 800 } }));
    // Regions in CSS pixels: the whole room, and the score's digit (text).
    const regions = { room: [0, 0, 480, 800], text: [160, 50, 40, 50], corner: [400, 700, 80, 100] };
    const shares = await page.evaluate(async (base64, areas) => {
      const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
      const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
      context.drawImage(image, 0, 0);
      const out = { size: [image.width, image.height] };
      for (const [name, [x, y, w, h]] of Object.entries(areas)) {
        const data = context.getImageData(x * 3, y * 3, w * 3, h * 3).data;
        let inside = 0;
        let all = 0;
        for (let row = 0; row < h * 3; row += 1) {
          for (let col = 0; col + 1 < w * 3; col += 1) {
            const p = 4 * (row * w * 3 + col);
            const differs = Math.abs(data[p] - data[p + 4]) + Math.abs(data[p + 1] - data[p + 5]) + Math.abs(data[p + 2] - data[p + 6]) > 6;
            if (!differs) continue;
            all += 1;
            if (col % 3 !== 2) inside += 1; // both pixels of one design unit
          }
        }
        out[name] = all ? inside / all : 0;
        out[name + 'Lit'] = data.some((v, i) => i % 4 !== 3 && v > 16); // not black: the frame fills the canvas
      }
      return out;
    }, shot.toString('base64'), regions);
    assert.deepEqual(shares.size, [1440, 2400]);
    assert.ok(shares.cornerLit, 'the frame reaches the canvas\'s far corner');
    assert.ok(shares.room > 0.3, `the room: ${(shares.room * 100).toFixed(0)}% of the colour changes inside a design unit`);
    assert.ok(shares.text > 0.3, `the score's text: ${(shares.text * 100).toFixed(0)}% inside a design unit`);
    await page.close();
  });
});
