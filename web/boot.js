// The game's download, started as soon as the page is read: the program's
// wasm and its data file (the fonts) are fetched at once, the wasm compiled
// while it arrives, and a bar shows how much of both is in; the whole faces
// and the colour emoji follow the first frame. The program's
// script runs once the data is in (its loader takes the data from here); its
// module is instantiated from the compiled wasm.
// window.callbreakPage.files names each file's address and size (the
// build writes them into the page; a name's hash changes with its content).
(function () {
  const files = (window.callbreakPage && window.callbreakPage.files) || {};
  const file = (name) => files[name] || { url: name, size: 0 };
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const message = document.getElementById('message');

  const total = file('callbreak.wasm').size + file('callbreak.data').size;
  const arrived = { wasm: 0, data: 0 };
  const showProgress = () => {
    if (total > 0) fill.style.width = Math.min(100, (100 * (arrived.wasm + arrived.data)) / total).toFixed(1) + '%';
  };

  // Whether this browser compiles WebAssembly's exceptions, which the program
  // throws (browsers since 2021): a module of one function with a try block.
  const hasWasmExceptions = () => WebAssembly.validate(new Uint8Array(
    [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 7, 1, 5, 0, 6, 64, 11, 11]));

  let failed = false;
  // tooOld: the program did not compile, and this browser lacks what it needs.
  const fail = (why, tooOld) => {
    if (failed) return;
    failed = true;
    console.warn('page: the game could not be loaded: ' + why);
    loading.classList.remove('shown');
    message.textContent = tooOld
      ? 'This browser is too old to run the game. Update it, or open the page in another browser.'
      : navigator.onLine === false
        ? 'The game could not be downloaded: this device is offline. Connect and reload the page.'
        : 'The game could not be downloaded. Reload the page to try again.';
    message.classList.add('shown');
  };

  // The response's body passed on as it arrives, its bytes counted under key.
  const counted = (response, key, type) => {
    if (!response.ok) throw new Error(response.url + ': HTTP ' + response.status);
    if (!response.body || typeof TransformStream !== 'function') return response;
    const counter = new TransformStream({
      transform(chunk, controller) {
        arrived[key] += chunk.byteLength;
        showProgress();
        controller.enqueue(chunk);
      },
    });
    return new Response(response.body.pipeThrough(counter), { headers: { 'Content-Type': type } });
  };

  const wasm = fetch(file('callbreak.wasm').url, { credentials: 'same-origin' })
    .then((response) => counted(response, 'wasm', 'application/wasm'));
  const compiled = wasm.then((response) =>
    typeof WebAssembly.compileStreaming === 'function'
      ? WebAssembly.compileStreaming(response)
      : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
  compiled.catch((error) => fail(error.message || error, error instanceof WebAssembly.CompileError && !hasWasmExceptions()));

  let data = null;
  const Module = (window.Module = {
    locateFile: (name) => file(name).url,
    // Called by the program's script: the module from the wasm compiled above.
    instantiateWasm(imports, ready) {
      compiled
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => ready(instance, module)))
        .catch((error) => fail(error.message || error));
      return {};
    },
    // Called by the data file's loader in the program's script, which runs once the data is in.
    getPreloadedPackage: () => data,
  });
  // The page's side (page.js) hides the bar at the first frame.
  Module.callbreakLoaded = () => loading.classList.remove('shown');
  Module.callbreakLoadFailed = fail;

  // The fonts that wait for the game to show, so that the first frame comes
  // sooner: the whole faces (the data file has them cut down to the game's own
  // texts; players' names in any script draw once the game has read them in,
  // and they go) and the colour emoji, which only a table shows (the art opens
  // it where the game looks for it when it first draws an emoji). Then the
  // page's download is over (window event callbreak:downloaded).
  const fetchBytes = (name) => fetch(file(name).url, { credentials: 'same-origin' }).then((response) => {
    if (!response.ok) throw new Error(response.url + ': HTTP ' + response.status);
    return response.arrayBuffer();
  });
  window.addEventListener('callbreak:firstframe', () => {
    const faces = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'];
    const folder = '/fonts/whole';
    const wholeFaces = Promise.all(faces.map(fetchBytes)).then((bytes) => {
      Module.FS.mkdirTree(folder);
      faces.forEach((name, i) => Module.FS.writeFile(folder + '/' + name, new Uint8Array(bytes[i])));
      Module._callbreak_whole_faces_arrived();
      for (const name of faces) Module.FS.unlink(folder + '/' + name);
    }).catch((error) => console.warn('page: the whole faces did not arrive: ' + (error.message || error)));
    const emoji = fetchBytes('NotoColorEmoji.ttf').then((bytes) => {
      Module.FS.writeFile('/fonts/NotoColorEmoji.ttf', new Uint8Array(bytes));
      console.log('page: the emoji font is in');
    }).catch((error) => console.warn('page: the emoji font did not arrive: ' + (error.message || error)));
    Promise.all([wholeFaces, emoji]).then(() => window.dispatchEvent(new CustomEvent('callbreak:downloaded')));
  }, { once: true });

  fetch(file('callbreak.data').url, { credentials: 'same-origin' })
    .then((response) => counted(response, 'data', 'application/octet-stream').arrayBuffer())
    .then((bytes) => {
      data = bytes;
      const script = document.createElement('script');
      script.src = file('callbreak.js').url;
      script.onerror = () => fail(script.src);
      document.body.appendChild(script);
    })
    .catch((error) => fail(error.message || error));
})();
