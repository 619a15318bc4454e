// scripts/test-web --bench: the page's performance figures, in headless chromium on 127.0.0.1.
//   1. A first visit on a phone as Lighthouse's mobile profile has it (150 ms round trip,
//      1.6 Mbit/s down, 750 kbit/s up, the processor 4x slower; 360 x 640 at DPR 2), medians of
//      3 fresh visits: the page's own loading screen, the main menu's first frame, every stage in,
//      a room's first frame after the tap on its picture, the bytes transferred in all (every file,
//      the service worker's included, gzip as served), and the second visit's main menu.
//   2. The frames of the demo at 4x slower with the page's own renderer, three runs: those over
//      16.7 ms (the work the page does ahead between frames counted in the frame it is done in).
//   3. The cost of every frame of the demo (64 s of play) in the page, on SDL's software renderer
//      into the canvas, against the desktop host's offscreen software renderer on the same machine
//      (tp_bench_demo_frames): the same script, clock and frames. The busiest play frames are the
//      flight frames of the demo's throws; their cost in the page over the native cost is the ratio.
//   4. The frames over 8 ms of the same demo with the page's own renderer at full speed, once as
//      Chromium compiles WebAssembly by default (lazily) and once with every function compiled at load.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { CLOCK, ROOT, openGame, startBrowser } from './support.mjs';

const VISITS = 3;
const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const NETWORK = { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 93750 };
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const seconds = (ms) => (ms / 1000).toFixed(2) + ' s';
const script = readFileSync(join(ROOT, 'host/demo.script'), 'utf8');
const shots = new Set([...script.matchAll(/^at (\d+) shot /gm)].map((m) => Number(m[1])));

// The demo played frame by frame in a page opened with manual frames: each frame's milliseconds.
const playedFrames = (page) => page.evaluate(() => {
  const ms = [];
  while (window.tumblepaw.running() && ms.length < 100000) {
    if (window.tumblepaw.frames(1) !== 1) break;
    ms.push(window.tumblepaw.lastFrameMs());
  }
  return ms;
});

// A design point of the 480 x 800 game on the phone's letterboxed canvas, in CSS pixels.
const onPhone = async (page, x, y) => {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: rect.left + (x / 480) * rect.width, y: rect.top + ((800 - y) / 800) * rect.height };
};

async function phoneVisit(world) {
  const context = await world.browser.createBrowserContext(); // nothing cached, no service worker yet
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions', NETWORK);
  await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let bytes = 0;
  client.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  // The worker's own fetches count too: its target gets the same network.
  const workers = [];
  world.browser.on('targetcreated', async (target) => {
    if (target.type() !== 'service_worker' || target.browserContext() !== context) return;
    const session = await target.createCDPSession();
    workers.push(session);
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', NETWORK);
    session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  });
  await page.evaluateOnNewDocument(() => {
    window.addEventListener('touchend', () => { window.tumblepawLastTouchEnd = performance.now(); }, true);
  });
  await page.goto(world.site.url + `?clock=${CLOCK}`);
  await page.waitForFunction(() => window.tumblepaw.stats.firstFrame !== null, { timeout: 60000, polling: 50 });
  await page.waitForFunction(() => window.tumblepaw.ready(), { timeout: 60000, polling: 50 });
  const stats = await page.evaluate(() => ({
    ...window.tumblepaw.stats,
    paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? null,
  }));
  // Play, then the first room's picture: its first frame after the tap.
  const play = await onPhone(page, 236.55, 384.33);
  await page.touchscreen.tap(play.x, play.y);
  await page.waitForFunction(() => window.tumblepaw.java.journal().some((l) => l.includes('"levelselect"')),
                             { timeout: 20000, polling: 50 });
  await new Promise((r) => setTimeout(r, 1500));
  const room = await onPhone(page, 240, 366.67);
  const before = await page.evaluate(() => window.tumblepaw.java.journal().length);
  await page.touchscreen.tap(room.x, room.y);
  const roomMs = await page.evaluate((count) => new Promise((resolve) => {
    const watch = () => {
      if (window.tumblepaw.java.journal().length > count) {
        // The frame that started the room is drawn; the next one is the room's first shown.
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - window.tumblepawLastTouchEnd)));
      } else {
        requestAnimationFrame(watch);
      }
    };
    watch();
  }), before);
  // Every file in, the worker's too.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000, polling: 100 });
  await new Promise((r) => setTimeout(r, 1000));
  const firstBytes = bytes;
  // The second visit: the worker serves the site.
  await page.reload();
  await page.waitForFunction(() => window.tumblepaw.stats.firstFrame !== null, { timeout: 60000, polling: 50 });
  const second = await page.evaluate(() => window.tumblepaw.stats.firstFrame);
  await context.close();
  return { ...stats, roomMs, bytes: firstBytes, second };
}

const world = await startBrowser();
try {
  // [a first visit on a phone]
  const visits = [];
  for (let n = 0; n < VISITS; n += 1) visits.push(await phoneVisit(world));
  const row = (name, key, goal, format = seconds) => {
    const values = visits.map((v) => v[key]);
    console.log(`  ${name}: ${format(median(values))} (${values.map(format).join(', ')})${goal ? ', goal ' + goal : ''}`);
  };
  console.log(`a first visit on Lighthouse's mobile profile (medians of ${VISITS}):`);
  row('the loading screen (first paint)', 'paint', '1.0 s');
  row('the game\'s code running, the main menu\'s assets in', 'menuReady', null);
  row('the main menu\'s first frame', 'firstFrame', '5 s');
  row('every stage in, pictures decoded', 'allReady', null);
  row('a room\'s first frame after the tap', 'roomMs', '1 s');
  row('transferred in all', 'bytes', '2 MiB', (b) => (b / 1048576).toFixed(2) + ' MiB');
  row('the second visit\'s main menu', 'second', '1.5 s');

  // [the rooms at 4x slower] Three runs: a frame near the line may cross it on a busy machine.
  for (let run = 1; run <= VISITS; run += 1) {
    const page = await openGame(world.browser, world.site, `?script=demo.script&clock=${CLOCK}`, { test: { frames: 'manual' } });
    const client = await page.createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const costs = await playedFrames(page);
    await page.close();
    const kept = costs.map((ms, f) => (shots.has(f) ? 0 : ms));
    const slowest = kept.indexOf(Math.max(...kept));
    const slow = kept.map((ms, f) => (ms > 16.7 ? `${f} (${ms.toFixed(0)} ms)` : '')).filter((t) => t);
    console.log(`the demo at 4x slower, the page's own renderer, run ${run}: ${slow.length} of ${costs.length - shots.size} ` +
                `frames over 16.7 ms${slow.length ? ': ' + slow.join(', ') : ''} (goal none); the slowest ` +
                `${kept[slowest].toFixed(1)} ms at frame ${slowest}`);
  }

  // [frame cost]
  const page = await openGame(world.browser, world.site, `?script=demo.script&clock=${CLOCK}`);
  const web = await playedFrames(page);
  await page.close();
  const printed = execFileSync(join(ROOT, 'build/bin/tp_bench_demo_frames'), [join(ROOT, 'host/demo.script'), String(CLOCK)],
                               { encoding: 'utf8' });
  const native = JSON.parse(printed.split('\n').find((line) => line.startsWith('{"ms":'))).ms;
  // The flight frames: from each swipe's end to the 51st tick after it.
  const flight = [];
  for (const m of script.matchAll(/^at (\d+) swipe .* (\d+)\s*(#.*)?$/gm)) {
    const end = Number(m[1]) + Number(m[2]);
    for (let f = end + 1; f <= end + 51; f += 1) if (f < web.length && f < native.length && !shots.has(f)) flight.push(f);
  }
  const webFlight = flight.map((f) => web[f]);
  const nativeFlight = flight.map((f) => native[f]);
  const busiest = (values) => [...values].sort((a, b) => b - a).slice(0, 20);
  const ratio = median(busiest(webFlight)) / median(busiest(nativeFlight));
  const game = web.map((ms, f) => (shots.has(f) ? 0 : ms));
  const over = game.filter((ms) => ms > 8).length;
  const worst = game.indexOf(Math.max(...game));
  console.log(`frames: ${web.length} in the page (${(web.length / 60).toFixed(0)} s of play), ${native.length} native`);
  console.log(`busiest play frames (the 20 costliest flight frames, median): page ${median(busiest(webFlight)).toFixed(2)} ms, ` +
              `native ${median(busiest(nativeFlight)).toFixed(2)} ms: ratio ${ratio.toFixed(2)} (goal at most 2.0)`);
  console.log(`flight frames, median: page ${median(webFlight).toFixed(2)} ms, native ${median(nativeFlight).toFixed(2)} ms`);
  console.log(`slowest frame in the page (screenshots left out): ${game[worst].toFixed(1)} ms at frame ${worst} ` +
              `(native ${native[worst]?.toFixed(1)} ms); ${over} of ${web.length - shots.size} frames over 8 ms: ` +
              game.map((ms, f) => (ms > 8 ? `${f} (${ms.toFixed(1)} ms, native ${native[f].toFixed(1)})` : '')).filter((t) => t).join(', '));

  // [own renderer]
  const ownRenderer = async (browser, site, how) => {
    const own = await openGame(browser, site, `?script=demo.script&clock=${CLOCK}`, { test: { frames: 'manual' } });
    const costs = await playedFrames(own);
    await own.close();
    const kept = costs.map((ms, f) => (shots.has(f) ? 0 : ms));
    const slow = kept.map((ms, f) => (ms > 8 ? `${f} (${ms.toFixed(1)} ms)` : '')).filter((t) => t);
    console.log(`the page's own renderer, ${how}: ${slow.length} of ${kept.length - shots.size} frames over 8 ms` +
                (slow.length ? ': ' + slow.join(', ') : ''));
  };
  await ownRenderer(world.browser, world.site, 'WebAssembly compiled lazily (Chromium\'s default)');
  const eager = await startBrowser({ extraArgs: ['--js-flags=--no-wasm-lazy-compilation'] });
  try {
    await ownRenderer(eager.browser, eager.site, 'WebAssembly compiled at load');
  } finally {
    await eager.close();
  }
} finally {
  await world.close();
}
