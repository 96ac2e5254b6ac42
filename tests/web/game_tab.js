// One tab of the game's page in headless Chromium, touched as a phone is (or
// clicked, without touch), with the game's console lines, its trace and its
// stored data at hand; and the steps of a game the page's tests and figures
// share: from the menu to a table, the first deal's bid and cards.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const phone = { width: 915, height: 412, isMobile: true, hasTouch: true, deviceScaleFactor: 2.625, isLandscape: true };
const laptop = { width: 1280, height: 800, isMobile: false, hasTouch: false, deviceScaleFactor: 1 };

function fail(message) {
  throw new Error(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium's WebGL calls that wait for the GPU process's answer: each one
// counted, by name, in window.callbreakSyncQueries (set before the page runs).
function countSyncQueries() {
  const names = ['getError', 'checkFramebufferStatus', 'readPixels', 'finish', 'getParameter', 'getShaderParameter',
    'getProgramParameter', 'getShaderInfoLog', 'getProgramInfoLog', 'getShaderPrecisionFormat', 'getUniformLocation',
    'getAttribLocation', 'getActiveUniform', 'getActiveAttrib', 'getUniform', 'getVertexAttrib', 'isEnabled',
    'getBufferParameter', 'getTexParameter', 'getFramebufferAttachmentParameter', 'getRenderbufferParameter',
    'getBufferSubData', 'getQueryParameter', 'getSyncParameter', 'clientWaitSync', 'getIndexedParameter',
    'getInternalformatParameter', 'getFragDataLocation', 'getUniformIndices', 'getUniformBlockIndex',
    'getActiveUniforms', 'getActiveUniformBlockParameter', 'getActiveUniformBlockName'];
  const counts = {};
  window.callbreakSyncQueries = counts;
  for (const type of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!type) continue;
    for (const name of names) {
      const original = type.prototype[name];
      if (typeof original !== 'function') continue;
      type.prototype[name] = function (...args) {
        counts[name] = (counts[name] || 0) + 1;
        return original.apply(this, args);
      };
    }
  }
}

class GameTab {
  constructor(page, view, shotDir) {
    this.page = page;
    this.view = view;
    this.shotDir = shotDir;
    this.lines = [];
    page.on('console', (message) => this.lines.push({ at: Date.now(), text: message.text() }));
    page.on('pageerror', (error) => this.lines.push({ at: Date.now(), text: 'page error: ' + (error.stack || error.message || String(error)) }));
  }

  // A new tab in the context at the view, counting WebGL's waiting calls; goes to url when given.
  static async open(context, url, view, shotDir) {
    const page = await context.newPage();
    await page.setViewport(view);
    await page.evaluateOnNewDocument(countSyncQueries);
    const tab = new GameTab(page, view, shotDir);
    tab.cdp = await page.createCDPSession();
    if (url) await page.goto(url, { waitUntil: 'load' });
    return tab;
  }

  count(text) {
    return this.lines.filter((line) => line.text.includes(text)).length;
  }

  log(last = 30) {
    return this.lines.slice(-last).map((l) => l.text).join('\n');
  }

  async waitFor(text, seconds, times = 1) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      if (this.count(text) >= times) return true;
      if (this.count('page error:') > 0) fail('the page failed:\n' + this.log());
      await sleep(50);
    }
    return false;
  }

  async mustSee(text, seconds, why) {
    if (!(await this.waitFor(text, seconds))) fail(`${why || 'never saw "' + text + '"'}:\n${this.log()}`);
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

  // A real touch (or a mouse click, without touch) at a page point.
  async touchPage(p) {
    if (this.view.hasTouch) {
      const point = { x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await sleep(60);
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await this.page.mouse.click(p.x, p.y);
    }
  }

  // A real touch (or click) at a canvas point.
  async touch(x, y) {
    await this.touchPage(await this.pagePoint(x, y));
  }

  // Touches until the text shows in the console (a panel may still be sliding in).
  async touchUntil(x, y, text, tries = 15) {
    const before = this.count(text);
    for (let i = 0; i < tries; i++) {
      await this.touch(x, y);
      if (await this.waitFor(text, 1, before + 1)) return;
    }
    await this.shot(`failed-${this.view.width}x${this.view.height}.png`);
    fail(`touching (${x}, ${y}) never gave "${text}":\n` + this.log(15));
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
    if (!this.shotDir) return;
    fs.mkdirSync(this.shotDir, { recursive: true });
    await this.page.screenshot({ path: path.join(this.shotDir, name) });
  }

  // A query of SQLite over a file of the page's data folder; 'none' when it is not there.
  async querySaved(file, sql, ...values) {
    const bytes = await this.page.evaluate((name) => {
      try {
        return Array.from(Module.FS.readFile(name));
      } catch (error) {
        return null;
      }
    }, file);
    if (!bytes) return 'none';
    const copy = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'callbreak-web-')), path.basename(file));
    fs.writeFileSync(copy, Buffer.from(bytes));
    const script = 'import sqlite3, sys\nrow = sqlite3.connect(sys.argv[1]).execute(sys.argv[2], sys.argv[3:]).fetchone()\nprint(row[0] if row else "none")';
    return execFileSync('/usr/bin/python3', ['-c', script, copy, sql, ...values]).toString().trim();
  }

  // The coin balance in the saved store.
  savedCoins() {
    return this.querySaved('/data/store.db', 'SELECT value FROM key_values WHERE key = ?', 'CoinKey');
  }

  // The accounts the game's own backend holds in the data folder ('none' without its file).
  backendAccounts() {
    return this.querySaved('/data/backend.db', 'SELECT COUNT(*) FROM accounts');
  }

  // The WebGL calls that waited for the GPU so far, by name, and their sum.
  async syncQueries() {
    const counts = await this.page.evaluate(() => Object.assign({}, window.callbreakSyncQueries || {}));
    return { counts, total: Object.values(counts).reduce((a, b) => a + b, 0) };
  }

  // The frames begun so far (one per pass of the game's loop).
  frames() {
    return this.page.evaluate(() => Module.callbreakFrameCount);
  }
}

// From the menu to the table, touched: the daily bonus, the game speed 2x in
// the settings (a deal then ends within a minute), Call Break, Play. Returns
// the taps before the touches on Call Break and Play.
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

// The values' median, 95th percentile and largest, rounded to 0.1.
function spread(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const round = (v) => (v === undefined ? null : Math.round(v * 10) / 10);
  return { count: sorted.length, median: round(at(0.5)), p95: round(at(0.95)), max: round(sorted[sorted.length - 1]) };
}

// Debian's headless Chromium (or $CHROMIUM), WebGL done by SwiftShader, sound only after a touch.
function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Chromium's sandbox refuses to run as root.
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
}

// Runs the script's main, and fails the process with its message.
function runMain(main) {
  main().catch((error) => {
    console.error('FAILED: ' + error.message);
    process.exit(1);
  });
}

module.exports = {
  GameTab, phone, laptop, fail, sleep, menuToTable, playUntil, playFirstCard, playToScoreboard, playWholeGame, spread, launchBrowser, runMain,
};
