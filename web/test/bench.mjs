// scripts/test-web --bench: the page's two performance figures, in headless chromium on 127.0.0.1.
//   1. Time from the page's load to its first drawn frame (the main menu), and the bytes sent;
//      the site's size gzip-compressed (what a compressing static host sends).
//   2. The cost of every frame of the demo (64 s of play) in the page, on SDL's software renderer
//      into the canvas, against the desktop host's offscreen software renderer on the same machine
//      (tp_bench_demo_frames): the same script, clock and frames. The busiest play frames are the
//      flight frames of the demo's throws; their cost in the page over the native cost is the ratio.
//   3. The frames over 8 ms of the same demo with the page's own renderer (what a player's page
//      draws with), once as Chromium compiles WebAssembly by default (lazily: a function the first
//      time it runs) and once with every function compiled at load.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { CLOCK, ROOT, SITE, openGame, startBrowser } from './support.mjs';

const LOADS = 5;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// The demo played frame by frame in a page opened with manual frames: each frame's milliseconds.
const playedFrames = (page) => page.evaluate(() => {
  const ms = [];
  while (window.tumblepaw.running() && ms.length < 100000) {
    if (window.tumblepaw.frames(1) !== 1) break;
    ms.push(window.tumblepaw.lastFrameMs());
  }
  return ms;
});

const world = await startBrowser();
try {
  // [first frame]
  const times = [];
  let bytes = 0;
  for (let n = 0; n < LOADS; n += 1) {
    const context = await world.browser.createBrowserContext(); // nothing cached, no service worker yet
    const page = await context.newPage();
    await page.setViewport({ width: 480, height: 800, deviceScaleFactor: 1 });
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    let received = 0;
    client.on('Network.loadingFinished', (event) => { received += event.encodedDataLength; });
    await page.goto(world.site.url + `?clock=${CLOCK}`);
    await page.waitForFunction(() => window.tumblepaw.stats.firstFrame !== null, { timeout: 30000 });
    times.push(await page.evaluate(() => window.tumblepaw.stats.firstFrame));
    bytes = received; // up to the first frame (the service worker's copy comes after)
    await context.close();
  }
  let gzipped = 0;
  for (const name of readdirSync(SITE)) gzipped += gzipSync(readFileSync(join(SITE, name)), { level: 9 }).length;
  console.log(`first frame: ${median(times).toFixed(0)} ms after the page's load (median of ${LOADS}; ` +
              `${times.map((t) => t.toFixed(0)).join(', ')}), goal 1500 ms`);
  console.log(`transferred to the first frame: ${bytes} bytes as served (no compression); the site gzip-compressed: ${gzipped} bytes ` +
              `(${(gzipped / 1048576).toFixed(2)} MiB), goal under 4 MiB`);

  // [frame cost]
  const script = readFileSync(join(ROOT, 'host/demo.script'), 'utf8');
  const page = await openGame(world.browser, world.site, `?script=demo.script&clock=${CLOCK}`);
  const web = await playedFrames(page);
  await page.close();
  const printed = execFileSync(join(ROOT, 'build/bin/tp_bench_demo_frames'), [join(ROOT, 'host/demo.script'), String(CLOCK)],
                               { encoding: 'utf8' });
  const native = JSON.parse(printed.split('\n').find((line) => line.startsWith('{"ms":'))).ms;
  // Frames that write a screenshot (a PNG encoded) are the script's, not the game's: left out.
  const shots = new Set([...script.matchAll(/^at (\d+) shot /gm)].map((m) => Number(m[1])));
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
