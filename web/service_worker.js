// The page's service worker, written into the built page as sw.js with the version and the
// list of files filled in (tools/offline_worker.cmake). It keeps the page's files in a
// cache of this version on install and answers the page's requests from it, so that after
// one visit the page opens and draws with the network off. Every URL is taken relative to
// the folder the worker was registered for, so the page works under any path. A new
// version installs beside the old one and waits until the page asks it to take over, or
// until no page of the old one is open; then the old version's cache is dropped.

const VERSION = '@PAGE_VERSION@';
const FILES = [@PAGE_FILES@];
const CACHE = 'plotwhisk-' + VERSION;
const scope = self.registration.scope;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // (Fetched afresh, past the browser's HTTP cache: the files of this version.)
    cache.addAll(FILES.map((file) => new Request(new URL(file, scope), {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('plotwhisk-') && name !== CACHE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
  if (event.data === 'version' && event.ports[0]) event.ports[0].postMessage(VERSION);
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  const url = new URL(request.url);
  url.hash = '';
  url.search = '';
  // The folder itself is its index.html.
  if (url.href === scope) url.href = new URL('index.html', scope).href;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(url.href))
    .then((kept) => kept || fetch(request)));
});
