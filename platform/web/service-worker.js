// Keeps a copy of every file of the page at the first visit, so the game starts from the home
// screen with no network. A new build has a new version (stamped in by the build), which fills a
// fresh cache and drops the old one once it takes over.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'storyplayer-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('storyplayer-') && name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The page's files from the cache first: they change only with a new build, which brings a new
// worker. What is not in the cache (a request the first visit made before the worker took over
// that the list does not name) is fetched and kept, so that it too is there offline.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }).then((cached) => {
    if (cached)
      return cached;
    return fetch(request).then((response) => {
      if (response.ok)
        cache.put(request, response.clone());
      return response;
    });
  })));
});
