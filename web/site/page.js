'use strict';
// The page around the game: its own loading screen, the start-up (the address's query becomes the
// game's command line), the assets in stages, the letterboxed canvas, the input border (every
// touch of a touch event, the mouse as one touch, Escape and Backspace as the back key), sound
// after the first touch, the page's visibility as the app's background and foreground, updates,
// and the notices.
//
//   ?script=URL&clock=EPOCH   plays an input script of the desktop host's language (a file of this
//                             site, no redirect) on a scratch store, one 1/60 s tick a frame
//   ?level=N                  starts in room N
//   ?journal                  prints the Java part's journal to the console (and offers it)
//   ?throws                   offers the throw records (CSV) for download
// Tests set window.tumblepawTest before the page runs (no link can): {frames: 'manual'} runs frames
// only through tumblepaw.frames(count, seconds); {renderer: 'software'} draws with SDL's software
// renderer, the offscreen renderer's pixels.
//
// Loading: the game's code and the main menu's assets come first, with the bar on the loading
// screen counting their bytes; the rest comes while the main menu shows (a tap's end waits for it,
// with a small bar), the music last. Every file of a build is named by the hash of its content
// (web/make-site.py), so no cache mixes two builds; a stage of another build is refused.
(function () {
  const BUILD = '@BUILD@'; // {build, names: {plain name: name on the site}, sizes: {plain name: bytes}}
  const OWN_URL = document.currentScript ? document.currentScript.src : null; // page.js cannot name itself
  const params = new URLSearchParams(window.location.search);
  const test = window.tumblepawTest || {};
  const canvas = document.getElementById('canvas');
  const storage = window.tumblepawStorage;
  const java = window.tumblepawJava;
  const errors = [];
  let game = null; // the module once its loop runs
  let failed = false;
  const stats = { started: performance.now(), firstFrame: null, menuReady: null, allReady: null, ended: false };
  const manualFrames = test.frames === 'manual';
  // Without WebGL the game draws with SDL's software renderer, which fills a canvas of its CSS size.
  const webgl = (() => {
    try {
      const probe = document.createElement('canvas');
      return Boolean(probe.getContext('webgl2') || probe.getContext('webgl'));
    } catch (e) {
      return false;
    }
  })();
  const software = test.renderer === 'software' || !webgl;
  const scripted = params.has('script');

  // [notices] --------------------------------------------------------------------------------
  function notify(text, action) {
    const box = document.getElementById('notice');
    document.getElementById('notice-text').textContent = text;
    const button = document.getElementById('notice-action');
    button.hidden = !action;
    if (action) {
      button.textContent = action.label;
      button.onclick = (event) => { event.stopPropagation(); action.run(); };
    }
    box.hidden = false;
    box.onclick = () => { if (!action) box.hidden = true; };
    if (!action) setTimeout(() => { if (document.getElementById('notice-text').textContent === text) box.hidden = true; }, 8000);
  }
  storage.setNotify(notify);

  // The error box: what went wrong, and a button that starts again from the network.
  function fail(text) {
    if (failed) return;
    failed = true;
    document.getElementById('loading').hidden = true;
    document.getElementById('waiting').hidden = true;
    document.getElementById('failed-text').textContent = text;
    document.getElementById('failed').hidden = false;
  }
  document.getElementById('retry').addEventListener('click', () => window.location.reload());
  const reason = (error) => String((error && error.message) || error);

  // [letterbox] ------------------------------------------------------------------------------
  // The canvas keeps 480:800 inside the viewport; its backing store is at device pixels (SDL sets
  // it from the canvas's CSS size and the pixel ratio), capped so a frame stays cheap.
  const MAX_BACKING_WIDTH = 1440;
  const ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  if (ratio && ratio.get && ratio.configurable) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get() {
        const real = ratio.get.call(window) || 1;
        // SDL's software renderer fills a canvas of CSS size only.
        if (software) return 1;
        return Math.min(real, MAX_BACKING_WIDTH / Math.max(1, canvas.clientWidth));
      },
    });
  }
  const touchScreen = () => navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  function layout() {
    const viewport = window.visualViewport;
    const width = viewport ? viewport.width : window.innerWidth;
    const height = viewport ? viewport.height : window.innerHeight;
    const scale = Math.min(width / 480, height / 800);
    const w = Math.max(1, Math.floor(480 * scale));
    const h = Math.max(1, Math.floor(800 * scale));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((width - w) / 2) + 'px';
    canvas.style.top = Math.floor((height - h) / 2) + 'px';
    // A phone on its side shows the portrait game at a quarter of the screen: ask for upright.
    document.getElementById('upright').hidden = !(touchScreen() && width > height);
  }
  layout();
  // Registered before SDL's own listener, so SDL reads the new CSS size.
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);

  // [sound] ----------------------------------------------------------------------------------
  // Browsers start sound only after the player touched the page; while the page is hidden the
  // audio context is suspended (no callback mixing silence), and resumed when it shows again.
  const audioContext = () => game && game.SDL2 && game.SDL2.audioContext;
  let suspendedWhileHidden = false;
  // Made while the game's code downloads, and taken by the game's sound (it makes none of its own
  // when one is there): a few tens of milliseconds less before the first frame on a slow phone.
  function earlyAudioContext() {
    try {
      const Context = window.AudioContext || window.webkitAudioContext;
      return Context ? new Context() : null;
    } catch (e) {
      return null; // the game's sound tries again, or plays silent
    }
  }

  // The effects of a stage, decoded by the browser off the main thread and handed to the game as
  // samples: an effect's first play then decodes nothing in a frame. One the browser cannot decode
  // is decoded by the game when it plays.
  let effectsDecoded = 0;
  async function decodeEffects(files) {
    for (const [path, data] of files) {
      if (!/^sound\/.+\.mp3$/.test(path) || /_music\.mp3$/.test(path)) continue;
      const context = audioContext();
      if (!context || !context.decodeAudioData) return;
      let buffer;
      try {
        buffer = await context.decodeAudioData(data.slice().buffer);
      } catch (e) {
        continue;
      }
      if (!game) return;
      const channels = buffer.numberOfChannels;
      const frames = buffer.length;
      const samples = new Float32Array(frames * channels);
      for (let c = 0; c < channels; c += 1) {
        const one = buffer.getChannelData(c);
        for (let i = 0; i < frames; i += 1) samples[i * channels + c] = one[i];
      }
      const name = game._malloc(game.lengthBytesUTF8(path) + 1);
      const at = game._malloc(samples.byteLength);
      if (name && at) {
        game.stringToUTF8(path, name, game.lengthBytesUTF8(path) + 1);
        game.HEAPF32.set(samples, at >> 2);
        effectsDecoded += game._eng_page_effect_decoded(name, at, frames, channels, buffer.sampleRate);
      }
      game._free(name);
      game._free(at);
    }
  }
  function unlockSound() {
    const context = audioContext();
    if (context && context.state === 'suspended' && !document.hidden) context.resume().catch(() => {});
  }

  // [input] ----------------------------------------------------------------------------------
  const PHASE = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3 };
  const touchIds = new Map(); // the browser's touch identifier -> the game's id (1, 2, ...; 0 is the mouse)
  let nextTouchId = 1;
  // Until the rest of the assets is there, a touch's end (what makes a button act) and the back
  // key wait, with what follows them, and go to the game in order once it is.
  const held = [];
  let restReady = false;

  // One event's touches together: ids and places as fractions of the canvas (beyond 0..1 on the
  // bars around it: a swipe that ends there keeps its real direction).
  function deliverTouches(phase, touches) {
    const n = touches.length;
    const ids = game._malloc(4 * n);
    const xy = game._malloc(8 * n);
    const rect = canvas.getBoundingClientRect();
    touches.forEach((t, i) => {
      game.HEAP32[(ids >> 2) + i] = t.id;
      game.HEAPF32[(xy >> 2) + 2 * i] = (t.x - rect.left) / rect.width;
      game.HEAPF32[(xy >> 2) + 2 * i + 1] = (t.y - rect.top) / rect.height;
    });
    game._eng_page_touches(phase, n, ids, xy);
    game._free(ids);
    game._free(xy);
  }
  // Runs `run` now, or holds it (in order) while the rest of the assets come, when `waits`.
  function toGame(run, waits) {
    if (held.length || (!restReady && waits)) {
      held.push(run);
      showWaiting();
      return;
    }
    run();
  }
  function send(phase, touches) {
    if (!game || touches.length === 0) return;
    toGame(() => deliverTouches(phase, touches), phase >= 2);
  }
  function backKey() {
    if (!game) return;
    toGame(() => game._eng_page_back_key(), true);
  }

  function onTouch(event) {
    event.preventDefault();
    unlockSound();
    const phase = PHASE[event.type];
    const touches = [];
    for (const t of event.changedTouches) {
      let id = touchIds.get(t.identifier);
      if (phase === 0) {
        id = nextTouchId;
        nextTouchId = nextTouchId >= 1000000 ? 1 : nextTouchId + 1;
        touchIds.set(t.identifier, id);
      }
      if (id === undefined) continue;
      if (phase >= 2) touchIds.delete(t.identifier);
      touches.push({ id, x: t.clientX, y: t.clientY });
    }
    send(phase, touches);
  }
  for (const type of Object.keys(PHASE)) canvas.addEventListener(type, onTouch, { passive: false });

  let mouseDown = false;
  canvas.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    unlockSound();
    mouseDown = true;
    send(0, [{ id: 0, x: event.clientX, y: event.clientY }]);
  });
  window.addEventListener('mousemove', (event) => {
    if (mouseDown) send(1, [{ id: 0, x: event.clientX, y: event.clientY }]);
  });
  window.addEventListener('mouseup', (event) => {
    if (event.button !== 0 || !mouseDown) return;
    mouseDown = false;
    send(2, [{ id: 0, x: event.clientX, y: event.clientY }]);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  const BACK = new Set(['Escape', 'Backspace']);
  window.addEventListener('keydown', (event) => {
    unlockSound();
    if (BACK.has(event.key)) event.preventDefault(); // Backspace would leave the page
  });
  window.addEventListener('keyup', (event) => {
    if (BACK.has(event.key) && game) {
      event.preventDefault();
      backKey();
    }
  });

  // [lifecycle] ------------------------------------------------------------------------------
  // Hidden: the loop stops, the music pauses and the audio context is suspended; shown again: all
  // resume (the app's background and foreground). Nothing is saved at these moments: every save
  // was kept when it was made.
  document.addEventListener('visibilitychange', () => {
    const context = audioContext();
    if (document.hidden && context && context.state === 'running') {
      suspendedWhileHidden = true;
      context.suspend().catch(() => {});
    } else if (!document.hidden && context && suspendedWhileHidden) {
      suspendedWhileHidden = false;
      context.resume().catch(() => {});
    }
    if (game) game._eng_page_visibility(document.hidden ? 1 : 0);
  });

  document.getElementById('again').addEventListener('click', () => window.location.reload());

  // [loading] --------------------------------------------------------------------------------
  const progress = { received: 0, total: 0 };
  function showProgress() {
    const share = progress.total ? Math.min(1, progress.received / progress.total) : 0;
    const percent = Math.floor(share * 100);
    document.getElementById('loading-done').style.width = percent + '%';
    document.getElementById('loading').setAttribute('aria-valuenow', String(percent));
    document.getElementById('loading-text').textContent = 'Loading… ' + percent + '%';
  }
  const rest = { received: 0, total: 0 };
  function showWaiting() {
    if (restReady || failed) return;
    document.getElementById('waiting').hidden = false;
    const share = rest.total ? Math.min(1, rest.received / rest.total) : 0;
    document.getElementById('waiting-done').style.width = Math.floor(share * 100) + '%';
  }

  const siteUrl = (plain) => new URL(BUILD.names[plain], window.location.href).href;
  const cacheName = () => 'tumblepaw-' + BUILD.build;

  // A file of this build, its bytes counted as they arrive. The page keeps what it fetched in the
  // worker's cache of this build, so the worker does not fetch it again.
  async function fetchCounted(plain, counter, onBytes) {
    const url = siteUrl(plain);
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      throw new Error(`${BUILD.names[plain]} did not download (${reason(error)}): is the network there?`);
    }
    if (!response.ok) {
      throw new Error(`${BUILD.names[plain]}: the site answered ${response.status} ${response.statusText}` +
                      (response.status === 404 ? ' (a newer version is on the site: try again)' : ''));
    }
    if (window.caches && !navigator.serviceWorker?.controller) {
      const copy = response.clone();
      caches.open(cacheName()).then((cache) => cache.put(url, copy)).catch(() => {});
    }
    if (!response.body || !window.TransformStream) return response;
    const counting = new TransformStream({
      transform(chunk, controller) {
        counter.received += chunk.byteLength;
        if (onBytes) onBytes();
        controller.enqueue(chunk);
      },
    });
    return new Response(response.body.pipeThrough(counting),
                        { status: response.status, headers: response.headers });
  }

  // A stage of the assets: "TPAK", the header's length, the header, the files' bytes.
  function unpack(plain, buffer) {
    const bytes = new Uint8Array(buffer);
    const view = new DataView(buffer);
    const magic = String.fromCharCode(...bytes.subarray(0, 4));
    if (bytes.length < 8 || magic !== 'TPAK') throw new Error(BUILD.names[plain] + ' is not a stage of the game\'s assets');
    const length = view.getUint32(4, true);
    const header = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + length)));
    if (header.build !== BUILD.build) {
      throw new Error(`${BUILD.names[plain]} belongs to build ${header.build}, the page to ${BUILD.build}: try again`);
    }
    let at = 8 + length;
    const files = [];
    for (const [path, size] of header.files) {
      if (at + size > bytes.length) throw new Error(BUILD.names[plain] + ' ends early');
      files.push([path, bytes.subarray(at, at + size)]);
      at += size;
    }
    return files;
  }

  function writeAssets(fs, files) {
    for (const [path, data] of files) {
      const file = '/assets/' + path;
      fs.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      fs.writeFile(file, data);
    }
  }

  async function fetchStage(name, counter, onBytes) {
    const plain = `assets-${name}.pack`;
    const response = await fetchCounted(plain, counter, onBytes);
    return unpack(plain, await response.arrayBuffer());
  }

  // Fetched again a few times before it counts as failed: a phone's network drops now and then.
  async function fetchStageRetrying(name, counter, onBytes) {
    for (let attempt = 1; ; attempt += 1) {
      const before = counter.received;
      try {
        return await fetchStage(name, counter, onBytes);
      } catch (error) {
        counter.received = before;
        if (attempt >= 3 || /belongs to build|not a stage/.test(reason(error))) throw error;
        await new Promise((resolve) => setTimeout(resolve, 500 * attempt));
      }
    }
  }

  // [updates] --------------------------------------------------------------------------------
  // The worker of a new build installs whole or not at all (sw.js) and then waits: the page offers
  // it ("A new version is ready"), and a start with one waiting takes it before the game starts.
  let takingOver = false;
  function takeOver(worker) {
    takingOver = true;
    worker.postMessage('take-over');
  }
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (takingOver) window.location.reload();
    });
  }
  function offerUpdate(worker) {
    notify('A new version is ready.', { label: 'Reload', run: () => takeOver(worker) });
  }
  function watchUpdates(registration) {
    if (registration.waiting && navigator.serviceWorker.controller) offerUpdate(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate(worker);
      });
    });
  }
  // A start with a new version waiting hands over to it and waits a moment for the reload that
  // comes with it (controllerchange); a worker that does not answer leaves this version to start.
  async function startWithWaitingUpdate() {
    if (!('serviceWorker' in navigator) || manualFrames) return;
    try {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.waiting || !registration.active) return;
      takeOver(registration.waiting);
      await new Promise((resolve) => setTimeout(resolve, 3000));
      takingOver = false;
    } catch (e) {
      // no worker to ask: this version starts
    }
  }

  // Offline play for the next visit, once this one has every file: the page puts what the browser
  // loaded for it (from the HTTP cache; each name carries its content's hash, so whatever is
  // there is right) beside what it fetched itself, and the worker takes it all from there.
  async function keepOffline() {
    if (!('serviceWorker' in navigator) || manualFrames) return;
    if (window.caches && !navigator.serviceWorker.controller) {
      try {
        const cache = await caches.open(cacheName());
        const loaded = ['page.css', 'storage.js', 'java.js', 'tumblepaw.js', 'icon.svg'].map(siteUrl);
        if (OWN_URL) loaded.push(OWN_URL);
        await Promise.all(loaded.map(async (url) => {
          const response = await fetch(url, { cache: 'force-cache' });
          if (response.ok) await cache.put(url, response);
        }));
        const page = await fetch(window.location.href, { cache: 'force-cache' });
        if (page.ok) await cache.put(new URL('./', window.location.href).href, page);
      } catch (e) {
        // The worker fetches what is not there.
      }
    }
    navigator.serviceWorker.register('sw.js').then(watchUpdates).catch(() => {});
  }

  // [start] ----------------------------------------------------------------------------------
  function commandLine(scriptPath) {
    const args = ['--settings', '/data/settings.xml', '--assets', '/assets', '--log', 'warn'];
    const clock = params.get('clock');
    if (clock !== null) args.push('--clock', clock);
    const level = params.get('level');
    if (level !== null) args.push('--level', level);
    if (scriptPath) args.push('--script', scriptPath, '--shots', '/shots');
    return args;
  }

  // A script of this site only, and no redirect: a redirect could lead anywhere.
  async function fetchScript() {
    const address = params.get('script');
    const url = new URL(address, window.location.href);
    if (url.origin !== window.location.origin) {
      throw new Error('?script= must name a file of this site, not ' + url.href);
    }
    let response;
    try {
      response = await fetch(url.href, { cache: 'no-cache', redirect: 'error' });
    } catch (error) {
      throw new Error('?script=' + address + ' did not download (a redirect is refused): ' + reason(error));
    }
    if (!response.ok) throw new Error('?script=' + address + ': ' + response.status + ' ' + response.statusText);
    return response.text();
  }

  function checkBuild() {
    if (typeof BUILD !== 'object' || !BUILD.names) throw new Error('this page.js was not made by scripts/web');
    const meta = document.querySelector('meta[name="tumblepaw-build"]');
    if (!meta || meta.content !== BUILD.build) {
      throw new Error(`the page (build ${meta && meta.content}) and its script (build ${BUILD.build}) ` +
                      'are of two versions: try again');
    }
    if (window.location.protocol === 'file:' || window.origin === 'null') {
      throw new Error('the game needs to be served by a web server (this page has no origin of its own: ' +
                      window.location.protocol + ')');
    }
  }

  async function start() {
    checkBuild();
    await startWithWaitingUpdate();
    progress.total = BUILD.sizes['tumblepaw.wasm'] + BUILD.sizes['assets-menu.pack'];
    showProgress();
    const onBytes = () => showProgress();
    // All at once: the game's code, the main menu's assets, what was saved, a script.
    const wasm = fetchCounted('tumblepaw.wasm', progress, onBytes);
    const menu = fetchStageRetrying('menu', progress, onBytes);
    const script = scripted ? fetchScript() : Promise.resolve(null);
    const stored = storage.start({ scratch: scripted });
    wasm.catch(() => {});
    menu.catch(() => {});
    script.catch(() => {});
    // A scripted run plays every screen on its own frames, and a start in a room shows the room
    // first: all of it before the first frame.
    const whole = scripted || params.has('level');
    const early = whole ? [fetchStageRetrying('rest', rest), fetchStageRetrying('music', rest)] : [];
    early.forEach((p) => p.catch(() => {}));

    if (params.has('journal')) {
      java.echoJournal(true);
      const button = document.getElementById('journal');
      button.hidden = false;
      button.addEventListener('click', () => window.tumblepaw.java.download());
    }
    if (params.has('throws')) {
      const button = document.getElementById('throws');
      button.hidden = false;
      button.addEventListener('click', () => window.tumblepaw.java.downloadThrows());
    }

    let earlyEffects = [];
    const module = {
      canvas,
      SDL2: { audioContext: earlyAudioContext() },
      arguments: commandLine(scripted ? '/input/page.script' : null),
      manualFrames,
      fixedTicks: scripted,
      softwareRenderer: software,
      javaPart: java.part,
      keepSettings: (path, text) => storage.keepSettings(path, text),
      locateFile: (name) => BUILD.names[name] || name,
      instantiateWasm(imports, receive) {
        wasm.then(async (response) => {
          const result = WebAssembly.instantiateStreaming
            ? await WebAssembly.instantiateStreaming(response, imports)
            : await WebAssembly.instantiate(await response.arrayBuffer(), imports);
          receive(result.instance, result.module);
        }).catch((error) => fail('The game\'s code did not load: ' + reason(error)));
        return {};
      },
      preRun: [() => {
        module.addRunDependency('tumblepaw-start');
        Promise.all([menu, script, stored, ...early]).then(([menuFiles, scriptText, , ...more]) => {
          const fs = module.FS;
          fs.mkdir('/data');
          const saved = storage.savedSettings(); // a second tab plays with it too, and keeps nothing
          if (saved !== null) fs.writeFile('/data/settings.xml', saved);
          if (scriptText !== null) {
            fs.mkdir('/input');
            fs.writeFile('/input/page.script', scriptText);
          }
          writeAssets(fs, menuFiles);
          more.forEach((files) => writeAssets(fs, files));
          earlyEffects = more.flat();
          if (whole) restReady = true;
          stats.menuReady = performance.now();
          module.removeRunDependency('tumblepaw-start');
        }).catch((error) => fail(reason(error)));
      }],
      print: (line) => console.log(line),
      printErr: (line) => {
        console.warn(line);
        errors.push(line);
        if (errors.length > 40) errors.shift();
      },
      onLoopStarted: () => {
        game = module;
        java.attach(module);
        document.getElementById('loading').hidden = true;
        if (whole) {
          stats.allReady = performance.now();
          decodeEffects(earlyEffects);
        } else {
          loadTheRest(module);
        }
      },
      onFirstFrame: () => {
        stats.firstFrame = performance.now();
        if (whole) keepOffline();
      },
      onAppEnded: () => {
        stats.ended = true;
        java.detach();
        game = null;
        document.getElementById('ended').hidden = false;
      },
      onStartFailed: (code) => fail(errors.join('\n') || 'the game did not start (status ' + code + ')'),
      onExit: (code) => {
        if (code !== 0 && !stats.ended) fail(errors.join('\n') || 'exit status ' + code);
      },
      onAbort: (what) => fail((errors.join('\n') + '\n' + String(what)).trim()),
    };
    window.Module = module;
    const loader = document.createElement('script');
    loader.src = BUILD.names['tumblepaw.js'];
    loader.onerror = () => fail(BUILD.names['tumblepaw.js'] + ' did not load: is the network there?');
    document.body.appendChild(loader);
  }

  // While the main menu shows: the other screens' assets, then the music. The game is told as
  // each arrives; a tap's end that waited goes on once the pictures are decoded.
  async function loadTheRest(module) {
    rest.total = BUILD.sizes['assets-rest.pack'];
    try {
      const files = await fetchStageRetrying('rest', rest, showWaiting);
      writeAssets(module.FS, files);
      if (game) game._eng_page_assets_arrived(0);
      decodeEffects(files);
      await untilDecoded();
      restReady = true;
      stats.allReady = performance.now();
      document.getElementById('waiting').hidden = true;
      while (held.length && game) held.shift()();
      const music = await fetchStageRetrying('music', { received: 0 });
      writeAssets(module.FS, music);
      if (game) game._eng_page_assets_arrived(1);
      keepOffline();
    } catch (error) {
      fail('Some of the game\'s files did not arrive: ' + reason(error));
    }
  }
  function untilDecoded() {
    return new Promise((resolve) => {
      const poll = () => {
        if (!game || game._eng_page_pictures_pending() === 0) resolve();
        else setTimeout(poll, 16);
      };
      poll();
    });
  }

  // [tests] ----------------------------------------------------------------------------------
  window.tumblepaw = window.tumblepaw || {};
  Object.assign(window.tumblepaw, {
    stats,
    build: BUILD.build,
    running: () => game !== null,
    // Every stage has arrived and its pictures are decoded.
    ready: () => game !== null && restReady && game._eng_page_pictures_pending() === 0,
    // With frames: 'manual': runs `count` frames of `seconds` each (default 1/60) now.
    frames(count, seconds) {
      if (!game) throw new Error('the game is not running');
      return game._eng_page_frames(count, seconds === undefined ? 1 / 60 : seconds);
    },
    frameCount: () => (game ? game._eng_page_frame_count() : 0),
    lastFrameMs: () => (game ? game._eng_page_last_frame_ms() : 0),
    gameSeconds: () => (game ? game._eng_page_game_seconds() : 0),
    readFile: (path) => (window.Module && window.Module.FS ? window.Module.FS.readFile(path) : null),
    stored: () => storage.stored(),
    savesMade: () => storage.savesMade(),
    audioState: () => (audioContext() ? audioContext().state : null),
    effectsDecoded: () => effectsDecoded, // handed to the game by the browser's decoder
    checkForUpdate: async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (registration) await registration.update();
    },
  });

  start().catch((error) => fail(reason(error)));
})();
