// The page's side of the game, run before the program starts: the canvas, the
// program's arguments from the page's address, one tab at a time on the
// game's data, the phone's back gesture as the game's back key, sound once the
// player first touches the page, and the messages shown while loading or when
// the game cannot start.
(function () {
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  const show = (text) => {
    message.textContent = text;
    message.classList.toggle('shown', text !== '');
  };

  // Address parameters that mean something to the program, as its options.
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const [name, option] of [['backend', '--backend'], ['seed', '--seed'], ['trace', '--trace'], ['game', '--game'],
                                ['table', '--table']]) {
    const value = query.get(name);
    if (value !== null && value !== '') args.push(option, value);
  }
  if (query.get('offline') === '1') args.push('--offline', 'on');

  // The time each frame of the program takes (milliseconds), for the page's own measuring.
  const frameTimes = [];
  let frameStart = 0;

  Module.canvas = canvas;
  Module.arguments = args;
  Module.callbreakFrameTimes = frameTimes;
  // The time from the page's start to the game's first frame, for the page's measuring.
  const note = (text) => {
    if (window.callbreakFirstFrameAt === undefined && text.includes('first frame shown'))
      window.callbreakFirstFrameAt = performance.now();
  };
  Module.print = (text) => {
    note(text);
    console.log(text);
  };
  Module.printErr = (text) => {
    note(text);
    console.warn(text);
    // The program's own refusals (a bad option in the address, no window) say why it did not start.
    if (text.startsWith('callbreak: ')) show(text.slice('callbreak: '.length));
  };
  Module.preMainLoop = () => { frameStart = performance.now(); };
  Module.postMainLoop = () => {
    frameTimes.push(performance.now() - frameStart);
    if (frameTimes.length > 600) frameTimes.shift();
  };
  Module.setStatus = (text) => show(text ? 'Loading…' : '');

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
  Module.onAbort = () => show('The game stopped. Reload the page to play again.');
  // WebGL is lost when the tab is put away for long; the program redraws when it comes back.
  canvas.addEventListener('webglcontextlost', (event) => event.preventDefault(), false);
  show('Loading…');

  // Browsers keep sound off until the player does something: it starts at the first touch.
  const startSound = () => {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  };
  for (const type of ['pointerdown', 'touchstart', 'keydown'])
    window.addEventListener(type, startSound, { capture: true, passive: true });

  // The phone's back gesture (and the browser's back button) is the game's back
  // key: the page keeps an entry of its own on top of the history and puts it
  // back each time it is taken, so the page is never left that way.
  history.replaceState({ callbreak: 'base' }, '');
  history.pushState({ callbreak: 'game' }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ callbreak: 'game' }, '');
    if (Module._callbreak_back_pressed) Module._callbreak_back_pressed();
  });
})();
