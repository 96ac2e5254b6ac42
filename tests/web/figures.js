// The page's figures, measured in headless Chromium against a static server
// of the page's folder that sends the precompressed files (as the page's own
// server does):
//  - the first download: the bytes sent until the first frame, in a fresh
//    profile, by file and encoding;
//  - navigation start to the first frame, fresh profile, on loopback and on
//    a 9 Mbit/s line with 60 ms latency (DevTools' network emulation), and a
//    later start of the same profile on that line (the service worker's files);
//  - the intervals between frames while cards move at 915x412, and each
//    frame's own time.
// Each time figure is the median of several runs (the machine is shared).
//
// usage: node figures.js BUILD_FOLDER
// Environment: CHROMIUM (default /usr/bin/chromium), RUNS (default 3).

'use strict';

const path = require('path');
const { PageServer } = require('./serve');
const { GameTab, phone, fail, sleep, menuToTable, playFirstCard, playUntil, spread, launchBrowser, runMain } = require('./game_tab');

const build = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const runs = Number(process.env.RUNS || 3);
const line = { offline: false, latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (9e6 / 8) };

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One start in a fresh profile (or the given one): ms from navigation start to the first frame.
async function start(browser, base, slow, context) {
  const own = !context;
  context = context || (await browser.createBrowserContext());
  const tab = await GameTab.open(context, null, phone);
  await tab.cdp.send('Network.enable');
  if (slow) await tab.cdp.send('Network.emulateNetworkConditions', line);
  await tab.page.goto(base + '?seed=3', { waitUntil: 'load', timeout: 120000 });
  await tab.mustSee('first frame shown', 120, 'no first frame');
  const ms = await tab.page.evaluate(() => window.callbreakFirstFrameAt);
  if (own) await context.close();
  else await tab.page.close();
  return Math.round(ms);
}

async function firstDownload(browser, server, base) {
  const context = await browser.createBrowserContext();
  server.sent = [];
  const tab = await GameTab.open(context, base + '?seed=3', phone);
  await tab.mustSee('first frame shown', 60, 'no first frame');
  // The server and the browser share the machine's clock.
  const firstFrame = await tab.page.evaluate(() => performance.timeOrigin + window.callbreakFirstFrameAt);
  await tab.mustSee('page: the game now plays offline', 60, 'the service worker never took the page');
  const list = (answers) => answers.map((answer) => `${answer.path} ${answer.encoding || 'identity'} ${answer.bytes}`);
  const figures = {
    bytesToFirstFrame: server.bytesSent((answer) => answer.at <= firstFrame),
    toFirstFrame: list(server.sent.filter((answer) => answer.at <= firstFrame)),
    bytesUntilKeptForOffline: server.bytesSent(),
    afterFirstFrame: list(server.sent.filter((answer) => answer.at > firstFrame)),
  };
  await context.close();
  return figures;
}

// The frames while cards move: the deal's fan, then the bots' cards and the sweeps of three tricks.
async function framesWhileCardsMove(browser, base) {
  const context = await browser.createBrowserContext();
  const tab = await GameTab.open(context, base + '?seed=3&trace=/trace.jsonl', phone);
  await tab.mustSee('first frame shown', 60, 'no first frame');
  await menuToTable(tab);
  await playFirstCard(tab);
  const intervals = [];
  const times = [];
  for (let trick = 2; trick <= 4; trick++) {
    await tab.page.evaluate(() => {
      Module.callbreakFrameIntervals.splice(0);
      Module.callbreakFrameTimes.splice(0);
    });
    await sleep(1800);
    intervals.push(...(await tab.page.evaluate(() => Module.callbreakFrameIntervals.slice())));
    times.push(...(await tab.page.evaluate(() => Module.callbreakFrameTimes.slice())));
    if (!(await playUntil(tab, `"type":"play","deal":1,"trick":${trick},"seat":0`, 4))) fail(`trick ${trick} was not played`);
  }
  await context.close();
  return { intervalsMs: spread(intervals), frameWorkMs: spread(times) };
}

async function main() {
  const server = new PageServer(path.join(build, 'page'));
  const base = await server.start();
  const browser = await launchBrowser();
  try {
    const figures = { download: await firstDownload(browser, server, base) };
    const loopback = [];
    const slow = [];
    for (let i = 0; i < runs; i++) {
      loopback.push(await start(browser, base, false));
      slow.push(await start(browser, base, true));
    }
    // A later start on the slow line: the same profile, its service worker holding the files.
    const kept = await browser.createBrowserContext();
    await start(browser, base, false, kept);
    await sleep(3000);  // the worker takes the files
    const again = [];
    for (let i = 0; i < runs; i++) again.push(await start(browser, base, true, kept));
    await kept.close();
    figures.firstFrameMs = {
      loopback: { median: median(loopback), runs: loopback },
      line9MbitLatency60: { median: median(slow), runs: slow },
      laterStartOnThatLine: { median: median(again), runs: again },
    };
    figures.cardsMoving915x412 = await framesWhileCardsMove(browser, base);
    console.log(JSON.stringify(figures, null, 2));
  } finally {
    await browser.close();
    await server.cut();
  }
}

runMain(main);
