// The site as players meet it, in a real browser ($TP_BROWSER): the first visit in stages with
// every file fetched once and the effects decoded by the browser, updates on three kinds of host, a start that fails, the progress kept
// through a kill and through storage cleared from another tab, and the file server itself.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';
import { CLOCK, FIREFOX, SITE, frames, journal, makeBuild, openGame, play, printSave, scratch, scriptSteps,
         startBrowser, stored } from './support.mjs';

const PLAY = { x: 236.55, y: 800 - 384.33 }; // the main menu's Play, in CSS pixels of the 480 x 800 page
const until = async (what, test, ms = 15000) => {
  const end = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('waited in vain for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
};
const failure = (page) => page.evaluate(() => (document.getElementById('failed').hidden ? null
  : document.getElementById('failed-text').textContent));
const notice = (page) => page.evaluate(() => (document.getElementById('notice').hidden ? ''
  : document.getElementById('notice-text').textContent));
// The effects of a stage as the site has it: the sounds of its files that are not music.
const effectsOf = (stage) => {
  const pack = readFileSync(join(SITE, readdirSync(SITE).find((f) => f.startsWith(`assets-${stage}-`))));
  const header = JSON.parse(pack.subarray(8, 8 + pack.readUInt32LE(4)).toString('utf8'));
  return header.files.filter(([path]) => /^sound\/.*\.mp3$/.test(path) && !/_music\.mp3$/.test(path)).length;
};
const throwAt = (frame) => scriptSteps(`at ${frame} swipe 240.0 108.33 258.71 196.36 4`, frame + 10);

describe('the file server', () => {
  let s;
  let site;
  before(async () => {
    s = scratch();
    mkdirSync(s.path('www/inner'), { recursive: true });
    writeFileSync(s.path('www/index.html'), '<p>hello</p>');
    writeFileSync(s.path('www/inner/a.txt'), 'a');
    writeFileSync(s.path('secret.txt'), 'outside');
    symlinkSync(s.path('secret.txt'), s.path('www/out.txt'));
    symlinkSync(s.path('www/inner'), s.path('www/also'));
    site = await serve(s.path('www'));
  });
  after(async () => { await site.close(); s.remove(); });

  it('serves only what is inside its folder, links followed', async () => {
    const cases = [['', 200, '<p>hello</p>'], ['inner/a.txt', 200, 'a'], ['also/a.txt', 200, 'a'], ['out.txt', 404],
                   ['../secret.txt', 404], ['%2e%2e/secret.txt', 404], ['inner/..%2f..%2fsecret.txt', 404],
                   ['missing', 404]];
    for (const [path, status, body] of cases) {
      const response = await fetch(site.url + path);
      assert.equal(response.status, status, path);
      if (body) assert.equal(await response.text(), body, path);
    }
  });

  it('sends validators and answers a revisit with 304', async () => {
    const first = await fetch(site.url + 'inner/a.txt');
    const etag = first.headers.get('etag');
    const modified = first.headers.get('last-modified');
    assert.ok(etag && modified);
    assert.equal((await fetch(site.url + 'inner/a.txt', { headers: { 'If-None-Match': etag } })).status, 304);
    assert.equal((await fetch(site.url + 'inner/a.txt', { headers: { 'If-Modified-Since': modified } })).status, 304);
    assert.equal((await fetch(site.url + 'inner/a.txt', { headers: { 'If-None-Match': '"other"' } })).status, 200);
  });
});

describe('the site in the browser', () => {
  let world;
  before(async () => { world = await startBrowser(); });
  after(async () => { await world.close(); });

  it('shows the main menu before the rest arrives, holds a tap till it is there, and fetches every file once', async () => {
    const context = await world.browser.createBrowserContext();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const unroute = world.site.route(/assets-rest-/, (request, response, next) => held.then(next));
    const from = world.site.requests.length;
    const page = await openGame(world.browser, world.site, `?clock=${CLOCK}`, { context, test: null, ready: false });
    await page.waitForFunction(() => window.tumblepaw.stats.firstFrame !== null);
    assert.equal(await page.evaluate(() => window.tumblepaw.ready()), false, 'the rest is held back');
    await page.touchscreen.tap(PLAY.x, PLAY.y);
    await until('the waiting bar', () => page.evaluate(() => !document.getElementById('waiting').hidden));
    await new Promise((r) => setTimeout(r, 300));
    assert.ok(!(await journal(page)).some((l) => l.includes('"levelselect"')), 'the tap waits');
    release();
    unroute();
    await page.waitForFunction(() => window.tumblepaw.ready());
    await until('the level select', async () => (await journal(page)).some((l) => l.includes('"levelselect"')));
    assert.equal(await page.evaluate(() => document.getElementById('waiting').hidden), true);
    // The rest's effects, decoded by the browser and handed to the game before any is played.
    const effects = effectsOf('rest');
    assert.ok(effects >= 5, `${effects} effects in the rest`);
    await until(`${effects} effects decoded`, () => page.evaluate((n) => window.tumblepaw.effectsDecoded() === n, effects));
    // The worker takes what the page fetched: no file of the site twice.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const fetched = world.site.requests.slice(from).filter(([, , status]) => status === 200).map(([, url]) => url);
    const twice = fetched.filter((url, i) => fetched.indexOf(url) !== i);
    assert.deepEqual(twice, [], `fetched again: ${twice} of ${JSON.stringify(world.site.requests.slice(from))}`);
    const order = (stage) => fetched.findIndex((url) => url.includes(`assets-${stage}-`));
    assert.ok(order('menu') >= 0 && order('menu') < order('rest') && order('rest') < order('music'), fetched.join(' '));
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  it('takes a redirect for a script as a failure, and ?frames=manual in a link as nothing', async () => {
    const elsewhere = world.site.url.replace('127.0.0.1', 'localhost'); // another origin
    const unroute = world.site.route(/^\/moved\.script/, (request, response) => {
      response.writeHead(302, { Location: elsewhere + 'demo.script' });
      response.end();
    });
    const page = await world.browser.newPage();
    await page.goto(world.site.url + '?script=moved.script');
    const text = await until('the error box', () => failure(page));
    assert.match(text, /redirect/);
    unroute();
    await page.goto(world.site.url + `?frames=manual&clock=${CLOCK}`);
    await page.waitForFunction(() => window.tumblepaw.frameCount() > 10, { timeout: 15000 });
    await page.close();
  });
});

describe('a start that fails', () => {
  let world;
  let s;
  before(async () => {
    world = await startBrowser();
    s = scratch();
    cpSync(SITE, s.path('mixed'), { recursive: true });
    const html = readFileSync(s.path('mixed/index.html'), 'utf8');
    writeFileSync(s.path('mixed/index.html'), html.replace(/(name="tumblepaw-build" content=")[0-9a-f]+/, '$1000000000000'));
  });
  after(async () => { await world.close(); s.remove(); });

  const open = async (url) => {
    const page = await world.browser.newPage();
    await page.setViewport({ width: 480, height: 800 });
    await page.goto(url);
    return page;
  };
  const cases = [
    ['a refused ?level=', () => world.site.url + '?level=99', /level/],
    ['a download that fails', () => world.site.url + `?clock=${CLOCK}`, /tumblepaw-[0-9a-f]+\.wasm.*503/,
      () => world.site.route(/\.wasm$/, (request, response) => { response.writeHead(503); response.end(); })],
    ['a page opened from a file', () => 'file://' + join(SITE, 'index.html'), /web server/],
    ['a page and a script of two builds', () => world.site.url + 'mixed/index.html', /two versions/,
      () => world.site.route(/^\/mixed\//, (request, response, next) => {
        request.url = request.url.replace('/mixed/', '/');
        if (!request.url.endsWith('/index.html')) return next();
        response.writeHead(200, { 'Content-Type': 'text/html' });
        return response.end(readFileSync(s.path('mixed/index.html')));
      })],
  ];
  for (const [name, url, reason, arrange] of cases) {
    it(`shows the error box with the reason and a retry: ${name}`, async () => {
      const undo = arrange ? arrange() : () => {};
      const page = await open(url());
      const text = await until('the error box', () => failure(page));
      assert.match(text, reason);
      assert.equal(await page.$eval('#retry', (e) => e.textContent), 'Try again');
      assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
      undo();
      if (name === 'a download that fails') {
        // The retry starts again, and this time the game plays.
        await Promise.all([page.waitForNavigation(), page.click('#retry')]);
        await page.waitForFunction(() => window.tumblepaw.running(), { timeout: 30000 });
      }
      await page.close();
    });
  }
});

// An update on three kinds of host: one that sends only validators (files two days old look fresh
// for hours), one that says every file is fresh for an hour, one that caches scripts for a year.
describe('updates', () => {
  let s;
  let builds;
  before(() => {
    s = scratch();
    builds = { A: makeBuild(s.path('A'), 'build A'), B: makeBuild(s.path('B'), 'build B') };
    cpSync(s.path('B'), s.path('B-broken'), { recursive: true });
    for (const name of readdirSync(s.path('B-broken'))) if (name.startsWith('assets-rest-')) rmSync(s.path('B-broken/' + name));
    const old = new Date(Date.now() - 2 * 86400 * 1000);
    for (const folder of ['A', 'B', 'B-broken']) {
      for (const name of readdirSync(s.path(folder))) utimesSync(s.path(`${folder}/${name}`), old, old);
    }
  });
  after(() => s.remove());

  const HOSTS = [['validators', 'reload'], ['max-age', 'next start'], ['long-js', 'reload']];
  for (const [caching, how] of HOSTS) {
    it(`comes whole or not at all on a host with ${caching}, taken by ${how}`, async () => {
      const world = await startBrowser({ caching, folder: s.path('A') });
      try {
        const context = await world.browser.createBrowserContext();
        let page = await openGame(world.browser, world.site, `?clock=${CLOCK}`, { context, test: null });
        assert.equal(await page.evaluate(() => window.tumblepaw.build), builds.A);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
        await page.evaluate(() => navigator.serviceWorker.ready);
        if (caching === 'long-js') {
          // An update with a file missing installs nothing: the old version plays on, offered nothing.
          await world.site.use(s.path('B-broken'));
          await page.evaluate(() => window.tumblepaw.checkForUpdate()).catch(() => {});
          await new Promise((r) => setTimeout(r, 1500));
          assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting), null);
          assert.doesNotMatch(await notice(page), /new version/);
          await page.reload();
          await page.waitForFunction(() => window.tumblepaw.ready(), { timeout: 30000 });
          assert.equal(await page.evaluate(() => window.tumblepaw.build), builds.A);
        }
        await world.site.use(s.path('B'));
        await page.evaluate(() => window.tumblepaw.checkForUpdate());
        if (how === 'reload') {
          await until('the offer', async () => /A new version is ready/.test(await notice(page)));
          assert.equal(await page.evaluate(() => window.tumblepaw.build), builds.A, 'the old version plays on meanwhile');
          await Promise.all([page.waitForNavigation(), page.click('#notice-action')]);
        } else {
          await until('the new worker waiting', () =>
            page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null));
          await page.close();
          page = await context.newPage();
          await page.setViewport({ width: 480, height: 800 });
          await page.goto(world.site.url + `?clock=${CLOCK}`);
        }
        await until('the new version', () => page.evaluate(() => window.tumblepaw && window.tumblepaw.build), 20000);
        await page.waitForFunction((b) => window.tumblepaw.build === b && window.tumblepaw.ready(), { timeout: 30000 },
                                   builds.B);
        const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
        assert.ok(loaded.some((n) => n.includes('tumblepaw-')), loaded.join(' '));
        assert.equal(await page.evaluate(() => document.querySelector('meta[name="tumblepaw-build"]').content), builds.B);
        await context.close();
      } finally {
        await world.close();
      }
    });
  }
});

describe('the progress on the disk', () => {
  it('is kept by a browser killed 0.1 s after a score-up', async () => {
    const s = scratch();
    const site = await serve(SITE);
    const launch = () => (FIREFOX
      ? puppeteer.launch({ browser: 'firefox', executablePath: process.env.TP_FIREFOX || '/usr/bin/firefox-esr',
                           headless: true, userDataDir: s.path('profile') })
      : puppeteer.launch({ executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless: true,
                           userDataDir: s.path('profile'),
                           args: ['--disable-gpu', '--mute-audio', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])] }));
    try {
      let browser = await launch();
      let page = await openGame(browser, { url: site.url }, `?clock=${CLOCK}&level=1`);
      const made = await page.evaluate(() => window.tumblepaw.savesMade());
      await play(page, throwAt(30), 40);
      for (let n = 0; n < 400; n += 1) {
        await frames(page, 1);
        const lines = await journal(page);
        if (lines.some((l) => l.includes('level_1_point')) && await page.evaluate(() => window.tumblepaw.savesMade()) > made) break;
      }
      await new Promise((r) => setTimeout(r, 100));
      browser.process().kill('SIGKILL');
      await new Promise((r) => setTimeout(r, 500));
      browser = await launch();
      page = await openGame(browser, { url: site.url }, `?clock=${CLOCK}&level=1`);
      const kept = await stored(page);
      assert.equal(printSave(kept.settings, kept.key).points, 1, 'the score-up survived');
      await browser.close();
    } finally {
      await site.close();
      s.remove();
    }
  });

  it('is written back when another tab clears the site\'s storage, and the tab says so once', async () => {
    const world = await startBrowser();
    try {
      const context = await world.browser.createBrowserContext();
      const page = await openGame(world.browser, world.site, `?clock=${CLOCK}&level=1`, { context });
      await play(page, throwAt(30), 300);
      const before = await stored(page);
      assert.equal(printSave(before.settings, before.key).points, 1);
      const other = await context.newPage();
      await other.goto(world.site.url + 'demo.script');
      await other.evaluate(() => new Promise((resolve, reject) => {
        localStorage.clear();
        const request = indexedDB.deleteDatabase('tumblepaw');
        request.onsuccess = resolve;
        request.onerror = () => reject(request.error);
      }));
      await until('the word', async () => /cleared/.test(await notice(page)));
      const after = await other.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('tumblepaw');
        request.onsuccess = () => {
          const store = request.result.transaction('files').objectStore('files');
          const settings = store.get('settings.xml');
          const key = store.get('device.key');
          settings.transaction.oncomplete = () => resolve({ settings: settings.result, key: key.result });
        };
        request.onerror = () => reject(request.error);
      }));
      assert.equal(after.key, before.key, 'the key is back');
      assert.equal(printSave(after.settings, after.key).points, 1, 'the progress is back');
      // The next save goes on under the same key; the word is not said again.
      await page.evaluate(() => { document.getElementById('notice').hidden = true; });
      const made = await page.evaluate(() => window.tumblepaw.savesMade());
      await page.evaluate(() => window.tumblepaw.java.alerts(3)); // the Java part's badge: a save
      await frames(page, 2);
      assert.ok(await page.evaluate(() => window.tumblepaw.savesMade()) > made);
      const later = await stored(page);
      assert.equal(later.key, before.key);
      assert.equal(printSave(later.settings, later.key).points, 1);
      assert.doesNotMatch(await notice(page), /cleared/);
      await context.close();
    } finally {
      await world.close();
    }
  });
});
