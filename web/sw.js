// Keeps the site in the browser's cache so the installed game starts without a network. Each
// build has its own cache (web.sh writes the build's id and file list below); a new build's
// worker fills its cache, takes over and deletes the old ones.
'use strict';
var BUILD = '@BUILD@';
var FILES = @FILES@;
var CACHE = 'ropeteam-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('ropeteam-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The cache first (it holds exactly this build), the network for anything else.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var lookup = request.mode === 'navigate' ? cache.match('./', { ignoreSearch: true }) : cache.match(request, { ignoreSearch: true });
    return lookup.then(function (hit) { return hit || fetch(request); });
  }));
});
