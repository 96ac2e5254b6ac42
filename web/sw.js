// The game's service worker: keeps the page's files, so that the game starts
// and plays whole without a network (its backend runs inside the page), and
// takes a new version's files when one is published. The build writes the
// version and the file list in. Every file but the page itself has its
// content's hash in its name: a version's files never change, and the page
// names the files of its own version, so a kept page always meets its files.
// The page comes from the cache at once; the browser looks for a new worker
// at each start, and a new version, once all of its files are in, replaces
// the old one's for the next start.
const VERSION = {{version}};
const FILES = {{files}};
const CACHE = 'callbreak-' + VERSION;
const ENTRY = new URL('./', self.location).href;
const KEPT = new Set(FILES.map((name) => new URL(name, self.location).href));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page is asked of the server again (not of the HTTP cache); the
    // hashed files may come from the HTTP cache, where the game's download left them.
    await cache.put(ENTRY, await fetchOk(new Request(ENTRY, { cache: 'no-cache' })));
    await cache.addAll(FILES);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('callbreak-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.hash = '';
  if (request.mode === 'navigate' && isEntry(url)) {
    event.respondWith(fromCache(ENTRY, request));
  } else if (KEPT.has(url.href)) {
    event.respondWith(fromCache(url.href, request));
  }
});

// The page's own address, with or without its name and with any options after it.
function isEntry(url) {
  return url.origin === self.location.origin && (url.pathname === new URL(ENTRY).pathname ||
                                                 url.pathname === new URL('index.html', ENTRY).pathname);
}

async function fromCache(key, request) {
  const cache = await caches.open(CACHE);
  const found = await cache.match(key);
  return found || fetch(request);
}

async function fetchOk(request) {
  const response = await fetch(request);
  if (!response.ok) throw new Error(request.url + ': HTTP ' + response.status);
  return response;
}
