// The page's start on the figures' slow line (9 Mbit/s, 60 ms), for page
// folders side by side: each round starts every folder once, in turn, in a
// fresh profile, so that the load of a shared machine falls on all alike.
// Per start: ms from navigation start to the first frame, and from the
// wasm's instantiation to it (the game's own start); with TIMELINE=1 also the
// start's timeline (each file's resource timing, the wasm's compile and
// instantiation, IndexedDB opens, the WebGL context, the game's log lines).
// Prints the medians of each folder.
//
// usage: node start_timeline.js PAGE_FOLDER [PAGE_FOLDER...]
// Environment: CHROMIUM (default /usr/bin/chromium), RUNS (rounds, default 5),
// TIMELINE=1.

'use strict';

const path = require('path');
const { PageServer } = require('./serve');
const { GameTab, phone, launchBrowser, runMain } = require('./game_tab');

const line = { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };
const runs = Number(process.env.RUNS || 5);
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Set before the page runs: window.callbreakTimeline, [ms, what] in order.
function noteTimeline() {
  const timeline = (window.callbreakTimeline = []);
  const note = (what) => timeline.push([Math.round(performance.now()), what]);
  const wrap = (owner, name, before, after) => {
    const original = owner[name];
    if (typeof original !== 'function') return;
    owner[name] = function (...args) {
      before(args);
      const result = original.apply(this, args);
      if (after) after(result);
      return result;
    };
  };
  for (const name of ['compileStreaming', 'instantiate'])
    wrap(WebAssembly, name, () => note(name), (promise) => promise.then(() => note(name + ' done')));
  wrap(indexedDB, 'open', (args) => note('IndexedDB open ' + args[0]),
       (request) => request.addEventListener('success', () => note('IndexedDB opened')));
  wrap(HTMLCanvasElement.prototype, 'getContext', (args) => note('getContext ' + args[0] + ' ' + JSON.stringify(args[1])),
       () => note('context made'));
  for (const name of ['log', 'warn']) wrap(console, name, (args) => note(String(args[0]).slice(0, 80)));
}

async function start(browser, base) {
  const context = await browser.createBrowserContext();
  const tab = await GameTab.open(context, null, phone);
  await tab.page.evaluateOnNewDocument(noteTimeline);
  await tab.cdp.send('Network.enable');
  await tab.cdp.send('Network.emulateNetworkConditions', line);
  await tab.page.goto(base + '?seed=3', { waitUntil: 'load', timeout: 120000 });
  await tab.mustSee('first frame shown', 120, 'no first frame');
  const found = await tab.page.evaluate(() => ({
    firstFrame: Math.round(window.callbreakFirstFrameAt),
    files: performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')).map((e) => ({
      name: e.name.replace(/.*\//, ''), start: Math.round(e.startTime), firstByte: Math.round(e.responseStart),
      end: Math.round(e.responseEnd), bytes: e.transferSize })),
    timeline: window.callbreakTimeline,
  }));
  await context.close();
  const instantiated = found.timeline.find(([, what]) => what === 'instantiate done');
  found.gameStart = instantiated ? found.firstFrame - instantiated[0] : NaN;
  return found;
}

async function main() {
  const folders = process.argv.slice(2).map((folder) => path.resolve(folder));
  if (folders.length === 0) throw new Error('usage: node start_timeline.js PAGE_FOLDER [PAGE_FOLDER...]');
  const servers = folders.map((folder) => new PageServer(folder));
  const bases = [];
  for (const server of servers) bases.push(await server.start());
  const browser = await launchBrowser();
  const firstFrames = folders.map(() => []);
  const gameStarts = folders.map(() => []);
  try {
    for (let round = 0; round < runs; round++) {
      for (let i = 0; i < folders.length; i++) {
        const found = await start(browser, bases[i]);
        firstFrames[i].push(found.firstFrame);
        gameStarts[i].push(found.gameStart);
        console.log(`${folders[i]}: first frame ${found.firstFrame} ms, the game's start ${found.gameStart} ms`);
        if (process.env.TIMELINE === '1') console.log(JSON.stringify({ files: found.files, timeline: found.timeline }));
      }
    }
  } finally {
    await browser.close();
    for (const server of servers) await server.cut();
  }
  for (let i = 0; i < folders.length; i++)
    console.log(`median ${folders[i]}: first frame ${median(firstFrames[i])} ms ${JSON.stringify(firstFrames[i])}, ` +
                `the game's start ${median(gameStarts[i])} ms ${JSON.stringify(gameStarts[i])}`);
}

runMain(main);
