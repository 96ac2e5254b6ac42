// The page's side of the game, set up before the program starts: the canvas,
// the program's arguments from the page's address, one tab at a time on the
// game's data, the phone's back gesture as the game's back key, sound once the
// player first touches the page, the messages shown when the game cannot
// start, and the page the game leaves when the player quits. It tells the page's other parts of the game's
// moments through window events: callbreak:firstframe, callbreak:scene
// (detail.atTable) and callbreak:quit.
(function () {
  const Module = window.Module;
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const thanks = document.getElementById('thanks');
  const show = (text) => {
    message.textContent = text;
    message.classList.toggle('shown', text !== '');
  };
  const tell = (name, detail) => window.dispatchEvent(new CustomEvent('callbreak:' + name, { detail }));

  // Address parameters that mean something to the program, as its options.
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const [name, option] of [['backend', '--backend'], ['seed', '--seed'], ['trace', '--trace'], ['game', '--game'],
                                ['table', '--table']]) {
    const value = query.get(name);
    if (value !== null && value !== '') args.push(option, value);
  }
  if (query.get('offline') === '1') args.push('--offline', 'on');

  // For the page's own measuring: the frames begun, the time each takes, and
  // the time from one frame's start to the next's (milliseconds).
  const frameTimes = [];
  const frameIntervals = [];
  let frameStart = 0;
  const keep = (list, value) => {
    list.push(value);
    if (list.length > 600) list.shift();
  };

  Module.canvas = canvas;
  Module.arguments = args;
  Module.callbreakFrameTimes = frameTimes;
  Module.callbreakFrameIntervals = frameIntervals;
  // The time from the page's start to the game's first frame, for the page's measuring.
  const note = (text) => {
    if (window.callbreakFirstFrameAt !== undefined || !text.includes('first frame shown')) return;
    window.callbreakFirstFrameAt = performance.now();
    Module.callbreakLoaded();
    tell('firstframe');
  };
  Module.print = (text) => {
    note(text);
    console.log(text);
  };
  Module.printErr = (text) => {
    note(text);
    console.warn(text);
    // The program's own refusals (a bad option in the address, no window) say why it did not start.
    if (text.startsWith('callbreak: ')) {
      Module.callbreakLoaded();
      show(text.slice('callbreak: '.length));
    }
  };
  Module.callbreakFrameCount = 0;
  Module.preMainLoop = () => {
    Module.callbreakFrameCount += 1;
    const now = performance.now();
    if (frameStart > 0) keep(frameIntervals, now - frameStart);
    frameStart = now;
  };
  Module.postMainLoop = () => keep(frameTimes, performance.now() - frameStart);
  Module.setStatus = () => {};  // the download's bar is the page's own
  Module.onAbort = () => {
    Module.callbreakLoaded();
    show('The game stopped. Reload the page to play again.');
  };
  Module.callbreakScene = (name, atTable) => tell('scene', { name, atTable: !!atTable });

  // One tab at a time: every tab of this address shares the game's data, and
  // two games on it would each overwrite what the other won. The page holds an
  // exclusive Web Lock for its whole life, and the program starts only once it
  // has it. A second tab waits, says why, and changes nothing; it starts by
  // itself once the other tab has gone (a reload waits for its own old page).
  // Asked for before the program's run, once the runtime is being set up (a
  // dependency added earlier could let it run before its module is ready).
  if (navigator.locks) {
    Module.preRun = [].concat(Module.preRun || [], () => {
      addRunDependency('callbreak-data-lock');
      const waiting = setTimeout(() => {
        window.callbreakWaitingForTheOtherTab = true;
        show('The game is already open in another tab. Close that tab to play here.');
      }, 1000);
      navigator.locks.request('callbreak-data', () => {
        clearTimeout(waiting);
        window.callbreakWaitingForTheOtherTab = false;
        show('');
        removeRunDependency('callbreak-data-lock');
        return new Promise(() => {});  // held until the page goes
      });
    });
  } else {
    console.warn('callbreak: this browser has no Web Locks; a second tab on the same data is not kept out');
  }
  // WebGL is lost when the tab is put away for long; the program redraws when it comes back.
  canvas.addEventListener('webglcontextlost', (event) => event.preventDefault(), false);
  // A long press or a right click anywhere, the bars beside the game among it, opens no menu.
  window.addEventListener('contextmenu', (event) => event.preventDefault(), { capture: true });

  // Browsers keep sound off until the player does something: it starts at the first touch.
  const startSound = () => {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  };
  for (const type of ['pointerdown', 'touchstart', 'keydown'])
    window.addEventListener(type, startSound, { capture: true, passive: true });

  // The phone's back gesture (and the browser's back button) is the game's
  // back key: once the player has touched the page, it keeps an entry of its
  // own on top of the history and puts it back each time it is taken, so the
  // page is not left that way. Browsers skip entries that a page adds before
  // the player has touched it, so none is added until then: a back gesture
  // before the first touch leaves the page, as the browser would anyway.
  const ownEntry = () => history.state !== null && typeof history.state === 'object' && history.state.callbreak === 'game';
  if (!ownEntry()) history.replaceState({ callbreak: 'base' }, '');
  const touched = () => !navigator.userActivation || navigator.userActivation.hasBeenActive;
  let quitting = false;
  const keepEntry = () => {
    if (!quitting && !ownEntry() && touched()) history.pushState({ callbreak: 'game' }, '');
  };
  for (const type of ['pointerup', 'mousedown', 'touchend', 'keydown'])
    window.addEventListener(type, keepEntry, { capture: true, passive: true });
  window.addEventListener('popstate', () => {
    if (quitting || ownEntry()) return;
    keepEntry();
    if (Module._callbreak_back_pressed) Module._callbreak_back_pressed();
  });

  // Quitting: the page goes back past its own entries to the page before it,
  // once the data folder is saved; where there is none (a new tab, an
  // installed app), or the browser does not go, the page thanks the player
  // and offers to play again.
  const saved = () => new Promise((resolve) => {
    const until = performance.now() + 5000;
    const check = () => {
      if (!Module._callbreak_data_busy || !Module._callbreak_data_busy() || performance.now() > until) resolve();
      else setTimeout(check, 50);
    };
    check();
  });
  Module.callbreakQuit = () => {
    quitting = true;
    thanks.classList.add('shown');
    canvas.style.visibility = 'hidden';
    console.log('page: the game has quit');
    tell('quit');
    const own = ownEntry() ? 2 : 1;
    saved().then(() => {
      if (history.length > own) history.go(-own);
    });
  };
  thanks.querySelector('button').addEventListener('click', () => location.reload());
})();
