'use strict';
// Keeps the whole site for offline play: a second visit, or the game started from the home
// screen, plays without a network. Relative URLs only, so the site works from any folder of any
// static host.
//
// An update is whole or not at all. This build's worker installs every file of its build into a
// cache of its own: what the page already fetched is taken from there (the page put it in), the
// rest comes from the network past the browser's HTTP cache (cache: 'reload', since a host may
// say an old file is fresh for hours), and each file is checked to be of this build: a hashed name
// must match its content's hash, the page must name this build, a stage of the assets must say
// it. Anything missing or of another build fails the install, and the old version plays on. A
// new build's worker then waits until the page asks it to take over ("A new version is ready", or
// the next start), so a page never runs on the files of two builds.
const BUILD = '@BUILD@';
const CACHE = 'tumblepaw-' + BUILD;
const FILES = ['@FILES@'];
const HASHED = /-([0-9a-f]{12})\.[a-z]+$/;

async function hex(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Throws unless `response` is `file` of this build.
async function check(file, response) {
  if (!response || !response.ok) throw new Error(`${file}: ${response ? response.status : 'missing'}`);
  const named = HASHED.exec(file);
  if (named) {
    const buffer = await response.clone().arrayBuffer();
    if (!(await hex(buffer)).startsWith(named[1])) throw new Error(`${file}: its content is not the one its name says`);
    if (file.endsWith('.pack')) {
      const length = new DataView(buffer).getUint32(4, true);
      const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 8, length)));
      if (header.build !== BUILD) throw new Error(`${file}: of build ${header.build}`);
    }
  } else if (file === './' || file === 'index.html') {
    if (!(await response.clone().text()).includes(`name="tumblepaw-build" content="${BUILD}"`)) {
      throw new Error(`${file}: of another build`);
    }
  }
}

async function install() {
  const cache = await caches.open(CACHE);
  for (const file of FILES) {
    // What the page put there is taken when it is of this build; the page is the same as './'.
    const kept = file === 'index.html' ? await cache.match('./') : await cache.match(file);
    if (kept) {
      try {
        await check(file, kept);
        if (file === 'index.html') await cache.put(file, kept);
        continue;
      } catch (e) {
        await cache.delete(file); // fetched again below
      }
    }
    const response = await fetch(new Request(file, { cache: 'reload' }));
    await check(file, response);
    await cache.put(file, response);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().catch(async (error) => {
    await caches.delete(CACHE); // nothing of a half update stays
    throw error;
  }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('tumblepaw-') && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page's query does not matter), the rest from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
