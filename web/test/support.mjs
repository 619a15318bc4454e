// What the page's tests and benchmark share: the site on 127.0.0.1, Debian's chromium (CDP) or
// firefox-esr (WebDriver BiDi) through puppeteer-core ($TP_BROWSER: chromium, the default, or
// firefox), the game's page opened for a test, the desktop host run for the same inputs (on the
// page's own assets), and the demo script's lines as touches.
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = join(ROOT, 'build/web');
export const HOST = join(ROOT, 'build/bin/tumblepaw');
export const PAGE_ASSETS = join(ROOT, 'build-web/site-assets'); // what scripts/web made the page's stages of
export const BROWSER = process.env.TP_BROWSER || 'chromium';
if (!['chromium', 'firefox'].includes(BROWSER)) throw new Error(`TP_BROWSER is chromium or firefox, not ${BROWSER}`);
export const FIREFOX = BROWSER === 'firefox';
// What only tests may ask of the page (no link can): frames on demand, the software renderer.
export const TEST_HOOKS = { frames: 'manual', renderer: 'software' };
export const CLOCK = 1767225600; // the demo's wall clock: the same winds as the desktop's demo
export const KEY = '000102030405060708090A0B0C0D0E0F';

export function scratch() {
  const folder = mkdtempSync(join(tmpdir(), 'tp_web_'));
  return { folder, path: (name) => join(folder, name), remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// `extraArgs`: chromium's further flags; `prefs`: firefox's further preferences.
export async function startBrowser({ extraArgs = [], prefs = {}, caching, folder = SITE } = {}) {
  const site = await serve(folder, 0, caching ? { caching } : {});
  let browser;
  if (FIREFOX) {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.TP_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      extraPrefsFirefox: {
        'media.autoplay.default': 0, // sound without a gesture, as chromium's flag below
        'media.volume_scale': '0.0',
        'media.cubeb.force_mock_context': true, // a sound device of its own: the machine may have none
        'dom.min_background_timeout_value': 4, // as chromium's no background throttling
        'dom.serviceWorkers.testing.enabled': true,
        'layout.frame_rate': -1,
        ...prefs,
      },
    });
  } else {
    const args = ['--autoplay-policy=no-user-gesture-required', '--mute-audio', '--disable-gpu',
                  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', ...extraArgs];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // chromium refuses root otherwise
    browser = await puppeteer.launch({ executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium',
                                       headless: true, args });
  }
  return {
    site,
    browser,
    async close() {
      await browser.close();
      await site.close();
    },
  };
}

// A page of the game at 480 x 800 CSS pixels, device scale 1: the canvas is the design space.
// `test`: the test hooks the page runs with (TEST_HOOKS by default; null: none, as a player's).
export async function openGame(browser, site, query, { context, test = TEST_HOOKS, viewport, ready = true } = {}) {
  const page = await (context || browser).newPage();
  await page.setViewport(viewport || { width: 480, height: 800, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (test) await page.evaluateOnNewDocument((hooks) => { window.tumblepawTest = hooks; }, test);
  await page.goto(site.url + query);
  await page.waitForFunction(() => window.tumblepaw && window.tumblepaw.running(), { timeout: 30000 });
  // Every stage of the assets in and decoded: a test's frames draw the same on every run.
  if (ready) await page.waitForFunction(() => window.tumblepaw.ready(), { timeout: 30000 });
  page.errors = errors;
  return page;
}

export const frames = (page, count, seconds) =>
  page.evaluate((n, s) => window.tumblepaw.frames(n, s), count, seconds === undefined ? 1 / 60 : seconds);
export const journal = (page) => page.evaluate(() => window.tumblepaw.java.journal());
// What the browser's storage holds, once every write of the page is on the disk.
export const stored = (page) => page.evaluate(() => window.tumblepaw.stored());

// The saved progress as the desktop host reads it: {"points":..,"highscores":[..],...}.
export function printSave(settings, key) {
  const s = scratch();
  try {
    writeFileSync(s.path('settings.xml'), settings);
    return JSON.parse(execFileSync(HOST, ['--print-save', '--settings', s.path('settings.xml'), '--device-key', key],
                                   { encoding: 'utf8' }));
  } finally {
    s.remove();
  }
}

// The desktop host on the same script and clock, headless: its journal lines and its shots folder.
export function desktopRun(scriptText, extra = [], assets = PAGE_ASSETS) {
  const s = scratch();
  writeFileSync(s.path('run.script'), scriptText);
  execFileSync(HOST, ['--headless', '--script', s.path('run.script'), '--shots', s.path('shots'), '--clock',
                      String(CLOCK), '--settings', s.path('settings.xml'), '--device-key', KEY, '--events',
                      s.path('journal.jsonl'), '--throws', s.path('throws.csv'), '--log', 'error',
                      '--assets', assets, ...extra],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  const lines = readFileSync(s.path('journal.jsonl'), 'utf8').split('\n').filter((l) => l !== '');
  const throws = readFileSync(s.path('throws.csv'), 'utf8');
  return { lines, throws, shot: (name) => readFileSync(join(s.folder, 'shots', name)), remove: s.remove };
}

// The demo script's lines up to `last`, expanded as the host expands them: a tap is down and up on
// the next frame; a swipe is down, moves spread over the frames between, and up.
export function scriptSteps(text, last) {
  const steps = [];
  for (const raw of text.split('\n')) {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/);
    if (words.length < 3 || words[0] !== 'at') continue;
    const frame = Number(words[1]);
    if (frame > last) continue;
    const n = words.slice(3).map(Number);
    switch (words[2]) {
      case 'tap':
        steps.push({ frame, kind: 'down', x: n[0], y: n[1] }, { frame: frame + 1, kind: 'up', x: n[0], y: n[1] });
        break;
      case 'swipe': {
        const span = n[4];
        for (let k = 0; k <= span; k += 1) {
          const t = k / span;
          const point = k === span ? { x: n[2], y: n[3] } : { x: n[0] + (n[2] - n[0]) * t, y: n[1] + (n[3] - n[1]) * t };
          steps.push({ frame: frame + k, kind: k === 0 ? 'down' : k === span ? 'up' : 'move', ...point });
        }
        break;
      }
      case 'key':
        steps.push({ frame, kind: 'back' });
        break;
      case 'shot':
        steps.push({ frame, kind: 'shot', name: words[3] });
        break;
      default:
        throw new Error('the page tests do not play "' + words[2] + '" lines');
    }
  }
  return steps.sort((a, b) => a.frame - b.frame);
}

// Delivers a step as the player would: a real touch at the canvas position of a design point
// (CSS x = design x, CSS y = 800 - design y on the 480 x 800 page), or the Escape key.
export async function deliver(page, step) {
  const x = step.x;
  const y = 800 - step.y;
  if (step.kind === 'down') await page.touchscreen.touchStart(x, y);
  else if (step.kind === 'move') await page.touchscreen.touchMove(x, y);
  else if (step.kind === 'up') await page.touchscreen.touchEnd();
  else if (step.kind === 'back') await page.keyboard.press('Escape');
}

// Plays steps frame by frame from the page's current frame (0): each frame's input before it runs,
// as the desktop's script player does; `onShot(name)` after a shot's frame was drawn.
export async function play(page, steps, lastFrame, onShot, seconds = 1 / 60) {
  let frame = await page.evaluate(() => window.tumblepaw.frameCount());
  let i = 0;
  while (i < steps.length && steps[i].frame < frame) i += 1;
  while (frame <= lastFrame) {
    const next = i < steps.length ? Math.min(steps[i].frame, lastFrame + 1) : lastFrame + 1;
    if (next > frame) {
      await frames(page, next - frame, seconds);
      frame = next;
      continue;
    }
    const shots = [];
    for (; i < steps.length && steps[i].frame === frame; i += 1) {
      if (steps[i].kind === 'shot') shots.push(steps[i].name);
      else await deliver(page, steps[i]);
    }
    await frames(page, 1, seconds);
    frame += 1;
    for (const name of shots) await onShot(name);
  }
}

// Compares the canvas with a PNG of the offscreen renderer, in the page: how many pixels differ
// by more than `levels` in any channel, and a picture of them (red) when some do.
export function compareCanvas(page, png, levels) {
  return page.evaluate(async (base64, tolerance) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const reference = new OffscreenCanvas(image.width, image.height).getContext('2d');
    reference.drawImage(image, 0, 0);
    const want = reference.getImageData(0, 0, image.width, image.height).data;
    const canvas = document.getElementById('canvas');
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    if (canvas.width !== image.width || canvas.height !== image.height) {
      return { size: [canvas.width, canvas.height], differing: -1 };
    }
    let differing = 0;
    let worst = 0;
    const marks = new OffscreenCanvas(image.width, image.height);
    const markData = reference.getImageData(0, 0, image.width, image.height);
    for (let p = 0; p < want.length; p += 4) {
      const d = Math.max(Math.abs(want[p] - got[p]), Math.abs(want[p + 1] - got[p + 1]), Math.abs(want[p + 2] - got[p + 2]));
      worst = Math.max(worst, d);
      if (d > tolerance) {
        differing += 1;
        markData.data.set([255, 0, 0, 255], p);
      }
    }
    let diff = null;
    if (differing > 0) {
      marks.getContext('2d').putImageData(markData, 0, 0);
      const blob = await marks.convertToBlob({ type: 'image/png' });
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (let k = 0; k < bytes.length; k += 8192) text += String.fromCharCode(...bytes.subarray(k, k + 8192));
      diff = btoa(text);
    }
    return { differing, worst, diff, pixels: want.length / 4 };
  }, png.toString('base64'), levels);
}

// Another build of the same game in `folder`: the same assets, the game's code and every page file
// changed by a comment (`tag`), so each of them has a new name; its build id comes back.
export function makeBuild(folder, tag) {
  const s = scratch();
  try {
    const game = s.path('game');
    const source = s.path('site');
    mkdirSync(game);
    cpSync(join(ROOT, 'web/site'), source, { recursive: true });
    for (const name of ['page.css', 'page.js', 'storage.js', 'java.js']) {
      appendFileSync(join(source, name), `\n/* ${tag} */\n`);
    }
    writeFileSync(join(game, 'tumblepaw.js'), readFileSync(join(ROOT, 'build-web/bin/tumblepaw.js'), 'utf8') + `\n// ${tag}\n`);
    // A custom section at the end of the module: the same code, other bytes.
    const name = Buffer.from('tumblepaw-test');
    const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(tag)]);
    writeFileSync(join(game, 'tumblepaw.wasm'), Buffer.concat([readFileSync(join(ROOT, 'build-web/bin/tumblepaw.wasm')),
                                                                Buffer.from([0, payload.length]), payload]));
    rmSync(folder, { recursive: true, force: true });
    return execFileSync('python3', [join(ROOT, 'web/make-site.py'), '--assets', PAGE_ASSETS, '--game', game,
                                    '--source', source, '--out', folder, '--demo', join(ROOT, 'host/demo.script'),
                                    '--icon', join(ROOT, 'build-web/icon.svg')], { encoding: 'utf8' }).trim();
  } finally {
    s.remove();
  }
}
