// The web edition's service worker: keeps the site's files in a cache of this build's own, so that
// the page starts without the network after one visit. The page itself comes from the network
// whenever it can be had (checked with the server, so that the first visit after a deploy shows
// the new build), this build's kept copy otherwise; the other files are named by their content (the build
// writes their names below), so their kept copies are always right and serve first. A new build
// brings new names and a new cache; the caches of earlier builds go when this one takes over.
'use strict';
const build = 'zol-BUILD';
const files = ['./'];

self.addEventListener('install', (event) => {
  const fresh = files.map((name) => new Request(name, { cache: 'reload' }));
  event.waitUntil(caches.open(build).then((cache) => cache.addAll(fresh))
    .then(() => self.skipWaiting()));
});

// Where the browser can, it asks the network for a visited page while the worker starts (the
// navigation preload), so that the worker costs a visit nothing.
self.addEventListener('activate', (event) => {
  const preload = self.registration.navigationPreload;
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('zol-') && name !== build)
    .map((name) => caches.delete(name))))
    .then(() => preload && preload.enable().catch(() => {}))
    .then(() => self.clients.claim()));
});

// The page from the network (the preload's answer where there is one), or the kept page when the
// network fails. The kept copy stays the one of this build's files: a newer page brings its
// worker, which keeps its own.
function page(request, preloaded) {
  return Promise.resolve(preloaded).catch(() => null)
    .then((response) => response ||
          fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' }))
    .then((response) => {
      if (!response.ok) throw new Error(`the page: ${response.status}`);
      return response;
    })
    .catch(() => caches.open(build).then((cache) => cache.match('./'))
      .then((kept) => kept || Response.error()));
}

// The page for any visit within the site; the kept copy of a file, else the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request, event.preloadResponse));
    return;
  }
  event.respondWith(caches.open(build).then((cache) => cache.match(request))
    .then((kept) => kept || fetch(request)));
});
