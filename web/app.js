// The page as an installed app: its service worker (sw.js) keeps the page's
// files for play without a network and takes a new version's files when one
// is published; the browser is asked to keep the saved progress; the first
// touch puts a phone's browser in full screen, held sideways; the screen
// stays on while a table is open. Each is done where the browser offers it
// and skipped quietly where not; the console says what was done.
(function () {
  const Module = window.Module;
  const log = (text) => console.log('page: ' + text);

  // Registered once the page's download is over, so that the worker's own
  // fetches of the files read them from the HTTP cache instead of the network.
  window.addEventListener('callbreak:downloaded', () => {
    if (!('serviceWorker' in navigator)) return log('this browser keeps no files for offline play');
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((registration) => {
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        const first = !navigator.serviceWorker.controller;
        worker.addEventListener('statechange', () => {
          if (worker.state !== 'activated') return;
          log(first ? 'the game now plays offline' : 'a new version is kept for the next start');
        });
      });
      if (registration.active && !registration.installing && !registration.waiting) log('the game plays offline');
    }).catch((error) => log('no offline play: ' + (error.message || error)));
  }, { once: true });

  // The browser may clear a site's storage when space runs short, unless asked to keep it.
  let askedToKeep = false;
  const keepStorage = () => {
    if (askedToKeep || !navigator.storage || !navigator.storage.persist) return;
    askedToKeep = true;
    navigator.storage.persisted()
      .then((kept) => kept || navigator.storage.persist())
      .then((kept) => log(kept ? 'saved progress is kept' : 'the browser may clear the saved progress when short of space'))
      .catch(() => {});
  };

  // Full screen, sideways, from a touch (a browser allows it only then): on
  // the first one, and again after the player's back gesture took the page
  // out of it (a phone's back leaves full screen first; for the player that
  // was the game's back key).
  const phone = matchMedia('(pointer: coarse)').matches;
  const standalone = () => matchMedia('(display-mode: fullscreen)').matches;
  let fullscreenRefused = false;
  let fullscreenAsked = false;
  let inFullscreen = false;
  const enterFullscreen = () => {
    const root = document.documentElement;
    if (!phone || fullscreenRefused || fullscreenAsked || document.fullscreenElement || standalone() ||
        !root.requestFullscreen) return;
    fullscreenAsked = true;
    root.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      fullscreenAsked = false;
      log('full screen');
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
    }).catch((error) => {
      fullscreenAsked = false;
      fullscreenRefused = true;
      log('no full screen (' + (error.message || error) + ')');
    });
  };
  document.addEventListener('fullscreenchange', () => {
    const now = document.fullscreenElement !== null;
    if (inFullscreen && !now && Module._callbreak_back_pressed) Module._callbreak_back_pressed();
    inFullscreen = now;
  });
  window.addEventListener('callbreak:quit', () => {
    inFullscreen = false;
    fullscreenRefused = true;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  });

  const onTouch = () => {
    keepStorage();
    enterFullscreen();
  };
  for (const type of ['pointerup', 'keydown']) window.addEventListener(type, onTouch, { capture: true, passive: true });

  // The screen stays on at a table (a player thinking over a hand touches
  // nothing for a while); the lock goes with the page's visibility and comes
  // back with it.
  let atTable = false;
  let lock = null;
  let asking = false;
  const holdScreen = () => {
    if (!atTable || lock || asking || document.visibilityState !== 'visible' || !navigator.wakeLock) return;
    asking = true;
    navigator.wakeLock.request('screen').then((sentinel) => {
      asking = false;
      lock = sentinel;
      sentinel.addEventListener('release', () => {
        if (lock === sentinel) lock = null;
        log('the screen may sleep');
      });
      log('the screen stays on at the table');
      if (!atTable) sentinel.release();
    }).catch((error) => {
      asking = false;
      log('the screen may sleep (' + (error.message || error) + ')');
    });
  };
  window.addEventListener('callbreak:scene', (event) => {
    atTable = event.detail.atTable;
    if (atTable) holdScreen();
    else if (lock) lock.release();
  });
  window.addEventListener('callbreak:quit', () => {
    atTable = false;
    if (lock) lock.release();
  });
  document.addEventListener('visibilitychange', holdScreen);
})();
