// The service worker: keeps the game's files in a cache named after the build's version, so the
// page plays with no network after its first load, and a new build (a new version, so a new
// worker) replaces the cached files and removes the old cache. make_site.cmake fills in the
// version and the file list.
const CACHE = 'skewer-@VERSION@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith('skewer-') && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The cached file first (the page's address with any query string is the page itself); what
// the cache does not hold comes from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const navigation = event.request.mode === 'navigate';
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(navigation ? './' : event.request, { ignoreSearch: navigation }))
      .then((cached) => cached || fetch(event.request)));
});
