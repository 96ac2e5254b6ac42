// The game's page in headless Chromium, served as its own server serves it
// (precompressed files, hashed names kept for good), at a phone's viewport,
// touched as a phone is:
//  - the menu appears; touches on Call Break, Play, the entry panel, the bid
//    panel and a playable card land in the game's trace, each touch one tap;
//    the first touch puts the page in full screen and asks to keep the saved
//    progress; the screen is kept on at the table; no frame while cards move
//    calls a WebGL function that waits for the GPU process; after a reload
//    the coin balance is the one saved before it;
//  - held upright the page asks to turn the phone;
//  - a browser that keeps nothing: the game plays on and says so;
//  - a program that does not compile: a browser without WebAssembly's
//    exceptions is told it is too old, another that the download failed;
//  - the back gesture before any touch leaves the page (the page adds no
//    history entry until touched); after a touch it opens the back dialog;
//  - quitting goes back to the page before, or thanks the player and plays
//    again on a touch;
//  - installed: the manifest has what an install needs; with the server cut
//    off the service worker serves the page and a game plays; a new version
//    on the server replaces the kept files for the next start;
//  - at a laptop's size, clicked, a right click on the bars opens no menu;
//  - the name: the profile's editor lays the page's own input over the
//    field and focuses it (a phone opens its keyboard for it); text sent as
//    a phone's keyboard sends it (Input.insertText) is the name, cut to its
//    limit, a Backspace takes one character, Enter keeps the name;
//  - served by the game's own server (callbreak-server --web-root) with its
//    API on the same address: the files come precompressed with their cache
//    headers, the game logs in to that server, the service worker takes the
//    page, a first card is played (skipped when the native build has no
//    server: scripts/build.sh builds it);
//  - phones of other shapes and a 4:3 tablet: the canvas takes each screen's
//    shape whole, and a first card is played by touches at each.
// Takes screenshots along the way and prints its figures.
//
// usage: node page_test.js BUILD_FOLDER [SCREENSHOT_FOLDER]
//   BUILD_FOLDER is the web build (scripts/build-web.sh): its page/ is served,
//   its bin/, app/app-icons/ and app/page-later-fonts/ make a later version of the page.
// Environment: CHROMIUM (default /usr/bin/chromium); CALLBREAK_SERVER (default
// build/bin/callbreak-server, the native build's); PAGE_TEST_ONLY=PART,...
// runs only those parts (the names of main's parts); CALLBREAK_WHOLE_GAME=1
// plays the phone's game on to its end by touches (Next Hand after each deal,
// the browser's back on an ad, which closes the ad alone; a screenshot of
// each scoreboard).

'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const http = require('http');
const { PageServer } = require('./serve');
const {
  GameTab, phone, laptop, fail, sleep, menuToTable, playFirstCard, playToScoreboard, playWholeGame, spread, launchBrowser, runMain,
} = require('./game_tab');

const root = path.resolve(__dirname, '..', '..');
const build = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const pageDir = path.join(build, 'page');
const shotDir = process.argv[3] ? path.resolve(process.argv[3]) : '';
const query = '?seed=3&trace=/trace.jsonl';

// The same page with a changed program script: a later version, as the build would write it.
function laterVersion() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'callbreak-page-'));
  const game = path.join(folder, 'game');
  fs.mkdirSync(game);
  for (const name of ['callbreak.js', 'callbreak.wasm', 'callbreak.data'])
    fs.copyFileSync(path.join(build, 'bin', name), path.join(game, name));
  fs.appendFileSync(path.join(game, 'callbreak.js'), '\n// a later version\n');
  const out = path.join(folder, 'page');
  execFileSync('/usr/bin/python3', [path.join(root, 'web', 'package_page.py'), '--game', game,
    '--icons', path.join(build, 'app', 'app-icons'), '--later-fonts', path.join(build, 'app', 'page-later-fonts'),
    '--web', path.join(root, 'web'), '--out', out], { stdio: 'pipe' });
  return out;
}

// The page's name for its program script in the folder's index.html.
function scriptOf(folder) {
  const found = /"callbreak\.js": \{"size": \d+, "url": "([^"]+)"/.exec(fs.readFileSync(path.join(folder, 'index.html'), 'utf8'));
  if (!found) fail(`no program script named in ${folder}/index.html`);
  return found[1];
}

// The service worker's caches in the tab: name -> the paths kept.
function cachesOf(tab) {
  return tab.page.evaluate(async () => {
    const kept = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      kept[name] = (await cache.keys()).map((request) => new URL(request.url).pathname);
    }
    return kept;
  });
}

async function allowWakeLock(browser, context, origin) {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setPermission', {
    permission: { name: 'screen-wake-lock' }, setting: 'granted', origin, browserContextId: context.id,
  });
}

// The phone: a first deal by touch, the checks of a phone's page along the way, a reload.
async function phoneGame(browser, base, figures) {
  const context = await browser.createBrowserContext();
  await allowWakeLock(browser, context, base);
  const tab = await GameTab.open(context, base + query, phone, shotDir);
  await tab.mustSee('first frame shown', 30, 'no first frame');
  figures.firstFrameMs = await tab.page.evaluate(() => window.callbreakFirstFrameAt || null);
  // The whole faces come after the first frame and replace the cut ones.
  await tab.mustSee('fonts: the whole faces are in', 20, 'the whole faces never arrived');
  await tab.mustSee('page: the emoji font is in', 20, 'the emoji font never arrived');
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
  // The first touch: full screen, and the browser asked to keep the saved progress.
  await tab.mustSee('page: full screen', 5, 'the first touch did not put the page in full screen');
  if (!(await tab.page.evaluate(() => document.fullscreenElement !== null))) fail('the page is not in full screen');
  if (!tab.count('page: saved progress is kept') && !tab.count('page: the browser may clear the saved progress'))
    fail('the page did not ask the browser to keep the saved progress');
  await tab.mustSee('page: the screen stays on at the table', 10, 'the table did not keep the screen on');

  await playFirstCard(tab);
  // While the bots' cards fly in, no frame asks the GPU process and waits.
  const framesBefore = await tab.frames();
  const queriesBefore = await tab.syncQueries();
  await tab.page.evaluate(() => Module.callbreakFrameIntervals.splice(0));
  await sleep(2000);
  const frames = (await tab.frames()) - framesBefore;
  const queries = await tab.syncQueries();
  figures.frameIntervalsMidTrick = spread(await tab.page.evaluate(() => Module.callbreakFrameIntervals.slice()));
  figures.syncQueriesBeforeTheTrick = queriesBefore.counts;
  if (frames < 30) fail(`only ${frames} frames in 2 s of cards in flight`);
  if (queries.total !== queriesBefore.total) {
    const more = Object.fromEntries(Object.entries(queries.counts).map(([name, n]) => [name, n - (queriesBefore.counts[name] || 0)])
      .filter(([, n]) => n > 0));
    fail(`${frames} frames while cards moved called WebGL's waiting functions: ${JSON.stringify(more)}`);
  }
  // One touch, one tap: a touch on an empty part of the table.
  const before = await tab.taps();
  await tab.touch(700, 300);
  await sleep(400);
  const one = (await tab.taps()) - before;
  if (one !== 1) fail(`one touch made ${one} taps`);
  await playToScoreboard(tab);
  if (process.env.CALLBREAK_WHOLE_GAME) {
    figures.wholeGame = await playWholeGame(tab);
    if (figures.wholeGame.adsClosedByBack < 1) fail('no advertisement showed in a whole game');
  }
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
  await tab.mustSee('first frame shown', 30, 'no first frame after the reload');
  const reloaded = await tab.savedCoins();
  if (reloaded !== coins) fail(`the balance was ${coins} before the reload and ${reloaded} after it`);
  if (tab.count('device id: made a new identifier') > 0) fail('the reload made a new device identifier');
  // The backend's file came back from IndexedDB with the account in it.
  if (tab.count('made the tables of a new store') > 0) fail("the reload made the game's own backend anew");
  if ((await tab.backendAccounts()) !== '1') fail("the game's own backend lost its account over the reload");
  if (tab.count('Progress cannot be saved') + tab.count('progress cannot be kept') > 0) fail('the data folder was not kept');
  figures.coinsKept = coins;

  // A second tab on the same data waits and says why, without starting the
  // game; it starts once the first tab has gone.
  const second = await GameTab.open(context, base + query, phone, shotDir);
  await sleep(2500);
  const waiting = await second.page.evaluate(() => window.callbreakWaitingForTheOtherTab === true &&
                                                     document.getElementById('message').textContent);
  if (!waiting || !waiting.includes('already open in another tab')) fail(`the second tab did not say why it waits: ${waiting}`);
  if (second.count('first frame shown') > 0) fail('the second tab started a game beside the first');
  await second.shot('second-tab-915x412.png');
  await tab.page.close();
  await second.mustSee('first frame shown', 30, 'the second tab did not start once the first had gone');
  if ((await second.savedCoins()) !== coins) fail('the second tab did not start from the saved progress');
  await context.close();
}

// A browser that keeps nothing: the game plays on and warns that progress cannot be saved.
async function withoutStorage(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  await page.setViewport(phone);
  const tab = new GameTab(page, phone, shotDir);
  await page.goto(base + query, { waitUntil: 'load' });
  await tab.mustSee('first frame shown', 30, 'no first frame without IndexedDB');
  await tab.mustSee('store: progress cannot be saved', 10, 'without IndexedDB the game did not say that progress cannot be saved');
  await context.close();
}

// A program that does not compile: in a browser without WebAssembly's
// exceptions (its validator refuses a try block) the page says the browser is
// too old; in one with them, the download is what failed.
async function programThatWillNotCompile(browser, base) {
  for (const tooOld of [true, false]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument((tooOld) => {
      const refused = () => Promise.reject(new WebAssembly.CompileError('not this module'));
      WebAssembly.compileStreaming = refused;
      WebAssembly.compile = refused;
      if (tooOld) WebAssembly.validate = () => false;
    }, tooOld);
    await page.setViewport(phone);
    await page.goto(base + query, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('message').classList.contains('shown'), { timeout: 30000 });
    const text = await page.evaluate(() => document.getElementById('message').textContent);
    const expected = tooOld ? 'This browser is too old to run the game.' : 'The game could not be downloaded.';
    if (!text.startsWith(expected)) fail(`a program that does not compile (${tooOld ? 'an old browser' : 'a new one'}): "${text}"`);
    await context.close();
  }
}

// The back gesture: before any touch the page has added no entry, and back
// leaves it; after a touch, back is the game's back key and the page stays.
async function backGesture(browser, base) {
  const context = await browser.createBrowserContext();
  const tab = await GameTab.open(context, base + 'before.html', phone, shotDir);
  const before = await tab.page.evaluate(() => history.length);
  await tab.page.goto(base + query, { waitUntil: 'load' });
  await tab.mustSee('start screen done', 40, 'the start screen did not end');
  const entries = await tab.page.evaluate(() => history.length);
  if (entries !== before + 1) fail(`before any touch the game added ${entries - before - 1} history entries of its own`);
  await tab.page.goBack({ waitUntil: 'load' });
  if (!tab.page.url().endsWith('/before.html')) fail(`back before any touch went to ${tab.page.url()}, not the page before`);
  tab.lines = [];
  await tab.page.goForward({ waitUntil: 'load' });
  await tab.mustSee('start screen done', 40, 'the start screen did not end the second time');
  await sleep(1200);
  await tab.touchUntil(0, -240, 'daily bonus collected');
  await sleep(3500);
  await tab.page.goBack();
  await tab.mustSee('back dialog opened', 5, "after a touch the browser's back did not open the back dialog");
  await sleep(500);
  if (!tab.page.url().startsWith(base + query)) fail(`after a touch the browser's back left the page for ${tab.page.url()}`);
  await context.close();
}

// Quit from the menu's back dialog (Yes), after the daily bonus is collected.
async function quitFromTheMenu(tab) {
  await tab.mustSee('start screen done', 40, 'the start screen did not end');
  await sleep(1200);
  await tab.touchUntil(0, -240, 'daily bonus collected');
  await sleep(3500);
  await tab.page.evaluate(() => history.back());
  await tab.mustSee('back dialog opened', 5, 'back did not open the back dialog');
  await sleep(800);
  await tab.touchUntil(-200, -150, 'page: the game has quit');
}

// Quitting leaves for the page before; without one, the page thanks the player and plays again.
async function quit(browser, base) {
  const context = await browser.createBrowserContext();
  const tab = await GameTab.open(context, base + 'before.html', phone, shotDir);
  await tab.page.goto(base + query, { waitUntil: 'load' });
  await quitFromTheMenu(tab);
  const until = Date.now() + 10000;
  while (!tab.page.url().endsWith('/before.html') && Date.now() < until) await sleep(100);
  if (!tab.page.url().endsWith('/before.html')) fail(`quitting stayed at ${tab.page.url()}, not the page before`);

  // A tab opened at the game's address (as from a home screen) has no page before it.
  const fresh = await browser.createBrowserContext();
  const session = await browser.target().createCDPSession();
  const { targetId } = await session.send('Target.createTarget', { url: base + query, browserContextId: fresh.id });
  const target = await browser.waitForTarget((t) => t._targetId === targetId || t.targetId === targetId);
  const page = await target.page();
  await page.setViewport(phone);
  const alone = new GameTab(page, phone, shotDir);
  alone.cdp = await page.createCDPSession();
  if ((await page.evaluate(() => history.length)) !== 1) fail('a tab opened at the game has a page before it');
  await quitFromTheMenu(alone);
  await sleep(500);
  const shown = await alone.page.evaluate(() => ({
    thanks: getComputedStyle(document.getElementById('thanks')).display !== 'none',
    text: document.getElementById('thanks').innerText,
    canvas: getComputedStyle(document.getElementById('canvas')).visibility,
  }));
  if (!shown.thanks || !shown.text.includes('Thanks for playing') || shown.canvas !== 'hidden')
    fail(`quitting a tab of its own did not thank the player: ${JSON.stringify(shown)}`);
  await alone.shot('quit-thanks-915x412.png');
  alone.lines = [];
  const button = await alone.page.evaluate(() => {
    const r = document.querySelector('#thanks button').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, height: r.height };
  });
  if (button.height < 44) fail(`the play again button is ${button.height} px high`);
  await alone.touchPage(button);
  await alone.mustSee('first frame shown', 30, 'play again did not start the game again');
  await fresh.close();
  await context.close();
}

// Installed: the manifest; offline play from the service worker's files; a new version replacing them.
async function installAndUpdate(browser, server, base, figures) {
  // The browser's own profile: its other contexts are private windows, where nothing installs.
  const context = browser.defaultBrowserContext();
  const tab = await GameTab.open(context, base + query, phone, shotDir);
  await tab.mustSee('page: the game now plays offline', 40, 'the service worker never took the page');
  const manifest = await tab.cdp.send('Page.getAppManifest');
  if (manifest.errors.length) fail('the manifest has errors: ' + JSON.stringify(manifest.errors));
  const parsed = JSON.parse(manifest.data);
  const icons = parsed.icons.map((icon) => `${icon.sizes} ${icon.purpose}`);
  for (const needed of ['192x192 any', '512x512 any', '512x512 maskable'])
    if (!icons.includes(needed)) fail(`the manifest has no ${needed} icon: ${icons.join(', ')}`);
  if (parsed.display !== 'fullscreen' || parsed.orientation !== 'landscape')
    fail(`the manifest asks for ${parsed.display}, ${parsed.orientation}`);
  const installability = await tab.cdp.send('Page.getInstallabilityErrors');
  if (installability.installabilityErrors.length)
    fail('the page cannot be installed: ' + JSON.stringify(installability.installabilityErrors));
  const kept = await cachesOf(tab);
  figures.keptFiles = kept;

  // No network: the server is gone; the kept page starts and a game plays.
  await server.cut();
  tab.lines = [];
  await tab.page.reload({ waitUntil: 'load' });
  await tab.mustSee('first frame shown', 30, 'offline, the kept page did not start');
  await menuToTable(tab);
  await playFirstCard(tab);
  await tab.shot('offline-table-915x412.png');
  await server.start();

  // A new version on the server: the next start takes its files and drops the old ones.
  const oldScript = scriptOf(pageDir);
  const later = laterVersion();
  const newScript = scriptOf(later);
  const version = /const VERSION = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(later, 'sw.js'), 'utf8'))[1];
  server.serveFolder(later);
  tab.lines = [];
  await tab.page.reload({ waitUntil: 'load' });
  await tab.mustSee('page: a new version is kept for the next start', 40, 'the new version was not taken');
  const after = await cachesOf(tab);
  const names = Object.keys(after);
  if (names.length !== 1 || names[0] !== 'callbreak-' + version) fail('after the update the caches are ' + names.join(', '));
  const files = after[names[0]];
  if (!files.includes('/' + newScript) || files.some((file) => file.endsWith(oldScript)))
    fail(`after the update the cache holds ${files.join(', ')}`);
  tab.lines = [];
  await tab.page.reload({ waitUntil: 'load' });
  await tab.mustSee('first frame shown', 30, 'the new version did not start');
  const running = await tab.page.evaluate(() => window.callbreakPage.files['callbreak.js'].url);
  if (running !== newScript) fail(`the next start ran ${running}, not the new version's ${newScript}`);
  server.serveFolder(pageDir);
  await tab.page.close();
}

// The name typed as a phone's keyboard types it, into the page's input over the game's field.
async function nameByKeyboard(browser, base) {
  const context = await browser.createBrowserContext();
  const tab = await GameTab.open(context, base + query, phone, shotDir);
  await tab.mustSee('start screen done', 40, 'the start screen did not end');
  await sleep(1200);
  await tab.touchUntil(0, -240, 'daily bonus collected');
  await sleep(3500);
  await tab.touchAt('top-left', 105, -75);  // the avatar: the profile
  await sleep(2200);
  const opened = tab.count('page: the text field is open');
  await tab.touch(270, 250);  // Edit, beside the name
  await tab.mustSee('page: the text field is open', 5, 'the name editor laid no input over its field');
  if (tab.count('page: the text field is open') !== opened + 1) fail('the input was laid over the field more than once');
  await sleep(1200);  // the editor slides in; the input follows it
  const input = await tab.page.evaluate(() => {
    const field = document.getElementById('field');
    const r = field.getBoundingClientRect();
    return { focused: document.activeElement === field, value: field.value, selected: field.selectionEnd - field.selectionStart,
      left: r.left, top: r.top, width: r.width, height: r.height };
  });
  if (!input.focused) fail('the input over the name field has no focus (a phone would open no keyboard)');
  if (input.selected !== input.value.length) fail(`the name was not selected to be typed over: ${JSON.stringify(input)}`);
  // The field is 260x80 in the game's units, left of the editor's middle: the input lies over it.
  const box = await tab.canvasBox();
  const scale = box.width / box.units.x;
  const expected = { width: 260 * scale, height: 80 * scale };
  const field = { x: input.left + input.width / 2, y: input.top + input.height / 2 };
  const centre = await tab.pagePoint(20 + 160 - 45, 250);  // the editor's place + the name row's + the field's
  if (Math.abs(input.width - expected.width) > 2 || Math.abs(input.height - expected.height) > 2 ||
      Math.abs(field.x - centre.x) > 3 || Math.abs(field.y - centre.y) > 3)
    fail(`the input (${JSON.stringify(input)}) does not lie over the field (centre ${JSON.stringify(centre)}, ${JSON.stringify(expected)})`);
  await tab.cdp.send('Input.insertText', { text: 'Priya Ünal ♠' });
  await sleep(300);
  await tab.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  await tab.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  await sleep(300);
  await tab.shot('name-typed-915x412.png');
  const typed = await tab.page.evaluate(() => document.getElementById('field').value);
  if (typed !== 'Priya Ünal ') fail(`after the keyboard's text and a Backspace the input holds "${typed}"`);
  // More than the name takes: the game keeps 32 characters, and the input shows what it kept.
  await tab.cdp.send('Input.insertText', { text: 'x'.repeat(40) });
  await sleep(400);
  const cut = await tab.page.evaluate(() => document.getElementById('field').value);
  if (cut !== 'Priya Ünal ' + 'x'.repeat(21)) fail(`a long name was not cut to the game's 32 characters: "${cut}"`);
  for (let i = 0; i < 21; i++) {
    await tab.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
    await tab.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  }
  await tab.cdp.send('Input.insertText', { text: 'K' });
  await sleep(300);
  await tab.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' });
  await tab.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
  await tab.mustSee('page: the text field is closed', 5, 'Enter did not end the edit');
  await sleep(1500);
  await tab.shot('name-kept-915x412.png');
  const until = Date.now() + 5000;
  let saved = '';
  while (Date.now() < until && (saved = await tab.querySaved('/data/store.db', 'SELECT value FROM key_values WHERE key = ?', 'NameKey')) !== 'Priya Ünal K')
    await sleep(200);
  if (saved !== 'Priya Ünal K') fail(`the name kept is "${saved}", not the one typed`);
  const hidden = await tab.page.evaluate(() => getComputedStyle(document.getElementById('field')).display);
  if (hidden !== 'none') fail('the input stayed on the page after the edit');
  await context.close();
}

// A GET of the address's path with the headers; the answer's status and headers.
function head(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (answer) => {
      answer.resume();
      answer.on('end', () => resolve({ status: answer.statusCode, headers: answer.headers }));
    }).on('error', reject);
  });
}

// The page and its backend on one address, from callbreak-server --web-root.
async function ownServer(browser) {
  const program = process.env.CALLBREAK_SERVER || path.join(root, 'build', 'bin', 'callbreak-server');
  if (!fs.existsSync(program)) {
    console.log(`part skipped: no ${program} (scripts/build.sh builds it)`);
    return;
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'callbreak-own-server-'));
  const server = spawn(program, ['--listen', '127.0.0.1:0', '--store', `sqlite:${folder}/server.db`, '--web-root', pageDir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let serverLog = '';
  server.stderr.on('data', (chunk) => { serverLog += chunk; });
  try {
    const address = await new Promise((resolve, reject) => {
      let out = '';
      server.stdout.on('data', (chunk) => {
        out += chunk;
        const found = /listening on (\S+)/.exec(out);
        if (found) resolve(found[1]);
      });
      server.on('exit', (code) => reject(new Error(`callbreak-server ended (${code}) before it listened`)));
    });
    const base = `http://${address}/`;
    const page = await head(base, { 'Accept-Encoding': 'gzip, deflate, br' });
    if (page.status !== 200 || page.headers['content-encoding'] !== 'br' || page.headers['cache-control'] !== 'no-cache')
      fail(`the server sends the page as ${JSON.stringify(page)}`);
    const wasm = /"callbreak\.wasm": \{"size": \d+, "url": "([^"]+)"/.exec(fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8'))[1];
    const wasmAnswer = await head(base + wasm, { 'Accept-Encoding': 'gzip' });
    if (wasmAnswer.status !== 200 || wasmAnswer.headers['content-encoding'] !== 'gzip' ||
        wasmAnswer.headers['content-type'] !== 'application/wasm' || !/immutable/.test(wasmAnswer.headers['cache-control'] || ''))
      fail(`the server sends the program as ${JSON.stringify(wasmAnswer)}`);
    const context = await browser.createBrowserContext();
    const tab = await GameTab.open(context, `${base}${query}&backend=http://${address}`, phone, shotDir);
    await tab.mustSee('first frame shown', 30, 'no first frame from callbreak-server');
    await tab.mustSee(`backend: the server at http://${address}`, 10, 'the game did not take the server beside the page');
    await tab.mustSee('page: the game now plays offline', 40, "the service worker did not take the page from callbreak-server");
    await menuToTable(tab);
    await playFirstCard(tab);
    const script = 'import sqlite3, sys\nprint(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM accounts").fetchone()[0])';
    const accounts = execFileSync('/usr/bin/python3', ['-c', script, `${folder}/server.db`]).toString().trim();
    if (accounts !== '1') fail(`the server beside the page holds ${accounts} accounts, not the player's`);
    await context.close();
  } catch (error) {
    console.log("callbreak-server's log:\n" + serverLog.split('\n').slice(-30).join('\n'));
    throw error;
  } finally {
    server.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Phones of other shapes and a 4:3 tablet: the canvas fills each screen, the
// menu and a table are shown, a first card is played by touches.
async function shapes(browser, base) {
  const views = [
    { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3, isLandscape: true },
    { width: 640, height: 360, isMobile: true, hasTouch: true, deviceScaleFactor: 2, isLandscape: true },
    { width: 1024, height: 768, isMobile: true, hasTouch: true, deviceScaleFactor: 2, isLandscape: true },
  ];
  for (const view of views) {
    const context = await browser.createBrowserContext();
    const tab = await GameTab.open(context, base + query, view, shotDir);
    await tab.mustSee('first frame shown', 30, `no first frame at ${view.width}x${view.height}`);
    const box = await tab.canvasBox();
    if (Math.abs(box.width - view.width) > 1 || Math.abs(box.height - view.height) > 1)
      fail(`at ${view.width}x${view.height} the canvas is ${box.width}x${box.height}`);
    // The game says so when the canvas takes a shape other than its layout's 16:9.
    if (box.units.x !== 1920 || box.units.y !== 1080)
      await tab.mustSee(`the canvas ${box.units.x}x${box.units.y} units`, 5,
        `at ${view.width}x${view.height} the game's canvas is not ${box.units.x}x${box.units.y}`);
    await menuToTable(tab);
    await playFirstCard(tab);
    await sleep(1200);
    await tab.shot(`table-trick-${view.width}x${view.height}.png`);
    await context.close();
  }
}

// At a laptop's size, clicked, in a fresh profile; a right click on the bars beside the game opens no menu.
async function laptopGame(browser, base) {
  const context = await browser.createBrowserContext();
  const tab = await GameTab.open(context, base + query, laptop, shotDir);
  await tab.mustSee('first frame shown', 30, 'no first frame at 1280x800');
  await tab.page.evaluate(() => {
    window.menusOpened = 0;
    window.addEventListener('contextmenu', (event) => { if (!event.defaultPrevented) window.menusOpened += 1; });
  });
  const box = await tab.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  for (const point of [{ x: 5, y: 5 }, { x: box.left + box.width / 2, y: Math.max(2, box.top / 2) },
    { x: box.left + box.width / 2, y: box.top + box.height / 2 }])
    await tab.page.mouse.click(point.x, point.y, { button: 'right' });
  const opened = await tab.page.evaluate(() => window.menusOpened);
  if (opened) fail(`right clicks opened ${opened} context menus`);
  await menuToTable(tab);
  await playFirstCard(tab);
  await playToScoreboard(tab);
  await context.close();
}

async function main() {
  for (const name of ['index.html', 'sw.js'])
    if (!fs.existsSync(path.join(pageDir, name))) fail(`no ${name} in ${pageDir} (build with scripts/build-web.sh)`);
  const server = new PageServer(pageDir);
  server.extra.set('/before.html', ['text/html', '<!doctype html><title>before</title><p>the page before the game</p>']);
  const base = await server.start();
  const browser = await launchBrowser();
  const figures = {};
  try {
    const parts = {
      phoneGame: () => phoneGame(browser, base, figures),
      withoutStorage: () => withoutStorage(browser, base),
      programThatWillNotCompile: () => programThatWillNotCompile(browser, base),
      backGesture: () => backGesture(browser, base),
      quit: () => quit(browser, base),
      installAndUpdate: () => installAndUpdate(browser, server, base, figures),
      laptopGame: () => laptopGame(browser, base),
      nameByKeyboard: () => nameByKeyboard(browser, base),
      shapes: () => shapes(browser, base),
      ownServer: () => ownServer(browser),
    };
    const only = (process.env.PAGE_TEST_ONLY || '').split(',').filter((name) => name);
    for (const name of only) if (!parts[name]) fail(`PAGE_TEST_ONLY: no part ${name} (${Object.keys(parts).join(', ')})`);
    for (const [name, run] of Object.entries(parts)) {
      if (only.length && !only.includes(name)) continue;
      console.log('part: ' + name);
      await run();
    }
    console.log(JSON.stringify(figures, null, 2));
    console.log('web page test passed');
  } finally {
    await browser.close();
    await server.cut();
  }
}

runMain(main);
