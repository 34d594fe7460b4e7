// The web edition's service worker: keeps the site's files in a cache of this build's own and
// serves them from it first, so that the page starts without the network after one visit. The
// files are named by their content (the build writes their names below), so a new build brings
// new names and a new cache; the caches of earlier builds go when this one takes over.
'use strict';
const build = 'zol-BUILD';
const files = ['./'];

self.addEventListener('install', (event) => {
  const fresh = files.map((name) => new Request(name, { cache: 'reload' }));
  event.waitUntil(caches.open(build).then((cache) => cache.addAll(fresh))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('zol-') && name !== build)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

// The page itself for any visit within the site, the kept copy of a file, else the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  event.respondWith(caches.open(build)
    .then((cache) => cache.match(request.mode === 'navigate' ? './' : request))
    .then((kept) => kept || fetch(request)));
});
