// The game's page in headless Chromium at a phone's viewport, touched as a
// phone is: the menu appears, a touch on Call Break opens the table
// selection, a touch on Play opens the table, touches on the entry panel, the
// bid panel and a playable card land in the game's trace, each touch being one
// tap; after a reload the coin balance is the one saved before it. Takes
// screenshots of the menu, the table and the scoreboard at two sizes, and
// prints the page's figures (download size, time to the first frame, frame time).
//
// With CALLBREAK_WHOLE_GAME=1 the phone plays on to the end of the game by
// touches: Next Hand after each deal, the browser's back on the ad before the
// fifth deal (it closes the ad alone), a screenshot of each scoreboard.
//
// usage: node page_test.js FOLDER_OF_THE_PAGE [SCREENSHOT_FOLDER]
// Environment: CHROMIUM (default /usr/bin/chromium), CALLBREAK_WHOLE_GAME.

'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const pageDir = path.resolve(process.argv[2] || '');
const shotDir = process.argv[3] ? path.resolve(process.argv[3]) : '';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const phone = { width: 915, height: 412, isMobile: true, hasTouch: true, deviceScaleFactor: 2.625, isLandscape: true };
const laptop = { width: 1280, height: 800, isMobile: false, hasTouch: false, deviceScaleFactor: 1 };
const firstFiles = ['index.html', 'callbreak.js', 'callbreak.wasm', 'callbreak.data'];

function fail(message) {
  throw new Error(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A static server of the page's folder on loopback; resolves to its base URL.
function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, base: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// One tab of the game: its console lines, and touches or clicks at canvas points.
class GameTab {
  constructor(page, view) {
    this.page = page;
    this.view = view;
    this.lines = [];
    page.on('console', (message) => this.lines.push({ at: Date.now(), text: message.text() }));
    page.on('pageerror', (error) => this.lines.push({ at: Date.now(), text: 'page error: ' + (error.stack || error.message || String(error)) }));
  }

  static async open(browser, url, view) {
    const page = await browser.newPage();
    await page.setViewport(view);
    const tab = new GameTab(page, view);
    tab.cdp = await page.createCDPSession();
    await page.goto(url, { waitUntil: 'load' });
    return tab;
  }

  count(text) {
    return this.lines.filter((line) => line.text.includes(text)).length;
  }

  async waitFor(text, seconds, times = 1) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      if (this.count(text) >= times) return true;
      if (this.count('page error:') > 0) fail('the page failed:\n' + this.lines.slice(-30).map((l) => l.text).join('\n'));
      await sleep(50);
    }
    return false;
  }

  // The page point over a canvas point (origin at the centre, y up), through the canvas's box.
  async pagePoint(x, y) {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    return { x: box.left + ((x + 960) / 1920) * box.width, y: box.top + ((540 - y) / 1080) * box.height };
  }

  taps() {
    return this.page.evaluate(() => Module._callbreak_tap_count());
  }

  // A real touch (or a mouse click, without touch) at a canvas point.
  async touch(x, y) {
    const p = await this.pagePoint(x, y);
    if (this.view.hasTouch) {
      const point = { x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await sleep(60);
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await this.page.mouse.click(p.x, p.y);
    }
  }

  // Touches until the text shows in the console (a panel may still be sliding in).
  async touchUntil(x, y, text, tries = 15) {
    const before = this.count(text);
    for (let i = 0; i < tries; i++) {
      await this.touch(x, y);
      if (await this.waitFor(text, 1, before + 1)) return;
    }
    await this.shot(`failed-${this.view.width}x${this.view.height}.png`);
    fail(`touching (${x}, ${y}) never gave "${text}":\n` + this.lines.slice(-15).map((l) => l.text).join('\n'));
  }

  trace() {
    return this.page.evaluate(() => {
      try {
        return new TextDecoder().decode(Module.FS.readFile('/trace.jsonl'));
      } catch (error) {
        return '';
      }
    });
  }

  async waitForTrace(text, seconds) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      if ((await this.trace()).includes(text)) return true;
      await sleep(50);
    }
    return false;
  }

  async shot(name) {
    if (!shotDir) return;
    fs.mkdirSync(shotDir, { recursive: true });
    await this.page.screenshot({ path: path.join(shotDir, name) });
  }

  // The coin balance in the saved store: the store file read out of the page, then by SQLite.
  async savedCoins() {
    const bytes = await this.page.evaluate(() => Array.from(Module.FS.readFile('/data/store.db')));
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'callbreak-web-')), 'store.db');
    fs.writeFileSync(file, Buffer.from(bytes));
    const script = 'import sqlite3, sys\nrow = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM key_values WHERE key = ?", ("CoinKey",)).fetchone()\nprint(row[0] if row else "none")';
    return execFileSync('/usr/bin/python3', ['-c', script, file]).toString().trim();
  }

  // The accounts the game's own backend holds in the data folder ('none' without its file).
  async backendAccounts() {
    const bytes = await this.page.evaluate(() => {
      try {
        return Array.from(Module.FS.readFile('/data/backend.db'));
      } catch (error) {
        return null;
      }
    });
    if (!bytes) return 'none';
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'callbreak-web-')), 'backend.db');
    fs.writeFileSync(file, Buffer.from(bytes));
    const script = 'import sqlite3, sys\nprint(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM accounts").fetchone()[0])';
    return execFileSync('/usr/bin/python3', ['-c', script, file]).toString().trim();
  }
}

// From the menu to the table, touched: the daily bonus, the game speed 2x in
// the settings (a deal then ends within a minute), Call Break, Play.
async function menuToTable(tab) {
  if (!(await tab.waitFor('start screen done', 30))) fail('the start screen did not end');
  await sleep(1200);  // the circle uncovers the menu
  await tab.touchUntil(0, -240, 'daily bonus collected');
  await sleep(3500);  // the bonus panel leaves
  await tab.shot(`menu-${tab.view.width}x${tab.view.height}.png`);
  await tab.touch(855, 465);  // the settings button
  await sleep(1400);  // the panel slides in
  await tab.touchUntil(470, -270, 'settings: game speed 2');
  await tab.touch(615, 320);  // close
  await sleep(1000);
  const taps = await tab.taps();
  await tab.touchUntil(-330, -95, 'table selection opened for Call Break');
  await sleep(1500);  // the table selection comes in
  await tab.touchUntil(0, -320, 'Loading scene CallBreakGameplay');
  return taps;
}

// Touches the cards of the hand in turn until the trace holds the text. The
// hand is a centred row 110 apart that closes up as cards leave it, so each
// card's left edge lies at -747.5 + 55 k: a touch at -720 + 55 k lands well
// inside some card for every k, whatever the hand's size.
async function playUntil(tab, text, rounds) {
  for (let round = 0; round < rounds; round++) {
    for (let k = 0; k < 27; k++) {
      await tab.touch(-720 + 55 * k, -415);
      if (await tab.waitForTrace(text, 0.15)) return true;
    }
  }
  return false;
}

// The human's bid of a deal: Hint, then Bid, until it lands.
async function humanBids(tab, deal) {
  for (let i = 0; i < 40; i++) {
    await tab.touch(-250, -165);
    await tab.touch(250, -165);
    if (await tab.waitForTrace(`"type":"bid","deal":${deal},"seat":0`, 1)) return;
  }
  fail(`the human's bid in deal ${deal} never landed`);
}

// The first deal: the entry panel's Play, the human's bid (Hint, then Bid), then a playable card.
async function playFirstCard(tab) {
  let dealt = false;
  for (let i = 0; i < 15 && !dealt; i++) {
    await tab.touch(0, -190);
    dealt = await tab.waitForTrace('"type":"deal"', 1.5);
  }
  if (!dealt) fail('touching Play did not start the deal');
  await humanBids(tab, 1);
  await sleep(1500);
  await tab.shot(`table-${tab.view.width}x${tab.view.height}.png`);
  if (!(await playUntil(tab, '"type":"play","deal":1,"trick":1,"seat":0', 10))) fail('no touch on the hand played a card');
}

// The rest of the first deal, played by touches, up to its scoreboard.
async function playToScoreboard(tab) {
  if (!(await playUntil(tab, '"type":"deal_end","deal":1', 40))) fail('the first deal did not end');
  await sleep(2500);  // the scoreboard comes in
  await tab.shot(`scoreboard-${tab.view.width}x${tab.view.height}.png`);
}

// The rest of the game from the first deal's scoreboard, by touches; an ad is
// closed with the browser's back (the phone's back gesture), which must not
// also open the back dialog.
async function playWholeGame(tab) {
  const size = `${tab.view.width}x${tab.view.height}`;
  for (let deal = 2; ; deal++) {
    const dealt = `"type":"deal","deal":${deal},`;
    let started = false;
    for (let i = 0; i < 6 && !started; i++) {
      await tab.touch(0, -485);  // Next Hand, at its lower edge (clear of an ad's play button)
      started = await tab.waitForTrace(dealt, 1.5);
    }
    if (!started) {
      await tab.shot(`whole-ad-before-deal-${deal}-${size}.png`);
      const dialogs = tab.count('back dialog opened');
      await tab.page.evaluate(() => history.back());
      if (!(await tab.waitForTrace(dealt, 8))) fail(`deal ${deal} did not start once the ad was gone`);
      if (tab.count('back dialog opened') !== dialogs) fail('the back gesture on the ad also opened the back dialog');
    }
    await humanBids(tab, deal);
    if (!(await playUntil(tab, `"type":"deal_end","deal":${deal}`, 40))) {
      await tab.shot(`whole-stuck-deal-${deal}-${size}.png`);
      fail(`deal ${deal} did not end`);
    }
    await sleep(2500);
    await tab.shot(`whole-scoreboard-${deal}-${size}.png`);
    if ((await tab.trace()).includes('"type":"game_end"')) return deal;
  }
}

// Frame times (ms) of the main loop while the bots play the rest of the trick.
async function frameTimes(tab) {
  await tab.page.evaluate(() => Module.callbreakFrameTimes.splice(0));
  await sleep(2000);
  const times = await tab.page.evaluate(() => Module.callbreakFrameTimes.slice());
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return { frames: times.length, median: at(0.5), p95: at(0.95), max: times[times.length - 1] };
}

function downloadSize(folder) {
  let raw = 0;
  let gzipped = 0;
  const sizes = {};
  for (const name of firstFiles) {
    const bytes = fs.readFileSync(path.join(folder, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    sizes[name] = { raw: bytes.length, gzipped: packed };
    raw += bytes.length;
    gzipped += packed;
  }
  return { raw, gzipped, sizes };
}

async function main() {
  for (const name of firstFiles)
    if (!fs.existsSync(path.join(pageDir, name))) fail(`no ${name} in ${pageDir} (build with scripts/build-web.sh)`);
  const { server, base } = await serve(pageDir);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
  const figures = { download: downloadSize(pageDir) };
  try {
    // At the phone's viewport, touched.
    const url = `${base}index.html?seed=3&trace=/trace.jsonl`;
    const context = await browser.createBrowserContext();
    const tab = await GameTab.open(context, url, phone);
    if (!(await tab.waitFor('first frame shown', 30))) fail('no first frame:\n' + tab.lines.map((l) => l.text).join('\n'));
    figures.firstFrameMs = await tab.page.evaluate(() => window.callbreakFirstFrameAt || null);
    // Held upright, the page asks to turn the phone; sideways, the game shows.
    await tab.page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: false });
    const upright = await tab.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    if (upright === 'none') fail('held upright, the page does not ask to turn the phone');
    await tab.shot('portrait-412x915.png');
    await tab.page.setViewport(phone);
    const sideways = await tab.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    if (sideways !== 'none') fail('held sideways, the page still asks to turn the phone');
    const tapsBefore = await menuToTable(tab);
    // Two touches (Call Break, Play) each gave one tap, or were tried again until they did.
    const taken = (await tab.taps()) - tapsBefore;
    if (taken < 2) fail(`the touches on Call Break and Play made ${taken} taps`);
    await playFirstCard(tab);
    figures.frameTimeMidTrick = await frameTimes(tab);
    // One touch, one tap: a touch on an empty part of the table.
    const before = await tab.taps();
    await tab.touch(700, 300);
    await sleep(400);
    const one = (await tab.taps()) - before;
    if (one !== 1) fail(`one touch made ${one} taps`);
    await playToScoreboard(tab);
    if (process.env.CALLBREAK_WHOLE_GAME) figures.wholeGameDeals = await playWholeGame(tab);
    // The game logged in to its own backend, kept in the data folder beside the store.
    if (!tab.count('store: made the tables of a new store in /data/backend.db')) fail('the game made no backend of its own');
    const accounts = await tab.backendAccounts();
    if (accounts !== '1') fail(`the game's own backend holds ${accounts} accounts after the first game, not 1`);

    // A reload keeps the coins: the balance saved before it is the one loaded
    // after it, and the device keeps its identifier.
    const coins = await tab.savedCoins();
    if (coins === 'none') fail('no coin balance in the store');
    tab.lines = [];
    await tab.page.reload({ waitUntil: 'load' });
    if (!(await tab.waitFor('first frame shown', 30))) fail('no first frame after the reload');
    const reloaded = await tab.savedCoins();
    if (reloaded !== coins) fail(`the balance was ${coins} before the reload and ${reloaded} after it`);
    if (tab.count('device id: made a new identifier') > 0) fail('the reload made a new device identifier');
    // The backend's file came back from IndexedDB with the account in it.
    if (tab.count('made the tables of a new store') > 0) fail("the reload made the game's own backend anew");
    if ((await tab.backendAccounts()) !== '1') fail("the game's own backend lost its account over the reload");
    if (tab.count('Progress cannot be saved') + tab.count('progress cannot be kept') > 0) fail('the data folder was not kept');
    figures.coinsKept = coins;
    await context.close();

    // A browser that keeps nothing: the game plays on and warns once per scene that progress cannot be saved.
    const bare = await browser.createBrowserContext();
    const bareTab = await bare.newPage();
    await bareTab.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
    await bareTab.setViewport(phone);
    const unsaved = new GameTab(bareTab, phone);
    await bareTab.goto(url, { waitUntil: 'load' });
    if (!(await unsaved.waitFor('first frame shown', 30))) fail('no first frame without IndexedDB');
    if (!(await unsaved.waitFor('store: progress cannot be saved', 10)))
      fail('without IndexedDB the game did not say that progress cannot be saved:\n' + unsaved.lines.map((l) => l.text).join('\n'));
    // The browser's back (a phone's back gesture) is the game's back key, and the page stays:
    // it puts the daily bonus away first (the topmost thing), then asks to quit.
    if (!(await unsaved.waitFor('start screen done', 30))) fail('the start screen did not end');
    await sleep(1500);
    await bareTab.evaluate(() => history.back());
    if (!(await unsaved.waitFor('daily bonus put away', 5))) fail("the browser's back did not put the daily bonus away");
    await sleep(1200);
    await bareTab.evaluate(() => history.back());
    if (!(await unsaved.waitFor('back dialog opened', 5))) fail("the browser's back did not open the back dialog");
    await sleep(500);
    if (!bareTab.url().startsWith(url)) fail(`the browser's back left the page for ${bareTab.url()}`);
    if (!(await unsaved.waitFor('first frame shown', 1))) fail('the page was left');
    await bare.close();

    // At a laptop's size, clicked, in a fresh profile.
    const fresh = await browser.createBrowserContext();
    const big = await GameTab.open(fresh, url, laptop);
    if (!(await big.waitFor('first frame shown', 30))) fail('no first frame at 1280x800');
    await menuToTable(big);
    await playFirstCard(big);
    await playToScoreboard(big);
    await fresh.close();
    console.log(JSON.stringify(figures, null, 2));
    console.log('web page test passed');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error('FAILED: ' + error.message);
  process.exit(1);
});
