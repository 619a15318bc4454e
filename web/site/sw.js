'use strict';
// Keeps the whole site for offline play: a second visit, or the game started from the home
// screen, plays without a network. Every file is cached at install under this build's version;
// a new build's worker replaces the old cache when it takes over. Relative URLs only, so the site
// works from any folder of any static host.
const VERSION = '@VERSION@';
const CACHE = 'tumblepaw-' + VERSION;
const FILES = [
  './', 'index.html', 'page.css', 'page.js', 'storage.js', 'java.js', 'manifest.webmanifest', 'icon.svg',
  'tumblepaw.js', 'tumblepaw.wasm', 'tumblepaw.data', 'demo.script',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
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
