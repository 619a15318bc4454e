'use strict';
// The page around the game: the letterboxed canvas, the input border (every touch of a touch event,
// the mouse as one touch, Escape and Backspace as the back key), sound after the first touch, the
// page's visibility as the app's background and foreground, the notices, and the start-up: the
// address's query becomes the game's command line.
//
//   ?script=URL&clock=EPOCH   plays an input script of the desktop host's language (same site only)
//   ?level=N                  starts in room N
//   ?journal                  prints the Java part's journal to the console (and offers it)
//   ?throws                   offers the throw records (CSV) for download
//   ?frames=manual            tests: frames run only through tumblepaw.frames(count, seconds)
//   ?renderer=software        tests: SDL's software renderer, the offscreen renderer's pixels
(function () {
  const params = new URLSearchParams(window.location.search);
  const canvas = document.getElementById('canvas');
  const storage = window.tumblepawStorage;
  const java = window.tumblepawJava;
  const errors = [];
  let game = null; // the module once its loop runs
  const stats = { started: performance.now(), firstFrame: null, ended: false };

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
    if (!action) setTimeout(() => { box.hidden = true; }, 8000);
  }
  storage.setNotify(notify);

  function fail(text) {
    document.getElementById('loading').hidden = true;
    document.getElementById('failed-text').textContent = text;
    document.getElementById('failed').hidden = false;
  }

  // [letterbox] ------------------------------------------------------------------------------
  // The canvas keeps 480:800 inside the viewport; its backing store is at device pixels (SDL sets
  // it from the canvas's CSS size and the pixel ratio), capped so a frame stays cheap.
  const MAX_BACKING_WIDTH = 1440;
  const software = params.get('renderer') === 'software';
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
  }
  layout();
  // Registered before SDL's own listener, so SDL reads the new CSS size.
  window.addEventListener('resize', layout);

  // [sound] ----------------------------------------------------------------------------------
  // Browsers start sound only after the player touched the page.
  function unlockSound() {
    const context = game && game.SDL2 && game.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume().catch(() => {});
  }

  // [input] ----------------------------------------------------------------------------------
  const PHASE = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3 };
  const touchIds = new Map(); // the browser's touch identifier -> the game's id (1, 2, ...; 0 is the mouse)
  let nextTouchId = 1;

  // One event's touches together: ids and places as fractions of the canvas.
  function send(phase, touches) {
    if (!game || touches.length === 0) return;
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
      game._eng_page_back_key();
    }
  });

  // [lifecycle] ------------------------------------------------------------------------------
  // Hidden: the loop stops and the music pauses; shown again: both resume (the app's background
  // and foreground). Nothing is saved at these moments: every save was kept when it was made.
  document.addEventListener('visibilitychange', () => {
    if (game) game._eng_page_visibility(document.hidden ? 1 : 0);
  });

  document.getElementById('again').addEventListener('click', () => window.location.reload());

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

  async function fetchScript() {
    const address = params.get('script');
    if (address === null) return null;
    const url = new URL(address, window.location.href);
    if (url.origin !== window.location.origin) {
      throw new Error('?script= must name a file of this site, not ' + url.href);
    }
    const response = await fetch(url.href, { cache: 'no-cache' });
    if (!response.ok) throw new Error('?script=' + address + ': ' + response.status + ' ' + response.statusText);
    return response.text();
  }

  async function start() {
    await storage.start();
    let script = null;
    try {
      script = await fetchScript();
    } catch (error) {
      fail(String(error.message || error));
      return;
    }
    const saved = storage.savedSettings(); // a second tab plays with it too, and keeps nothing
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

    const module = {
      canvas,
      arguments: commandLine(script !== null ? '/input/page.script' : null),
      manualFrames: params.get('frames') === 'manual',
      softwareRenderer: software,
      javaPart: java.part,
      keepSettings: (path, text) => storage.keepSettings(path, text),
      preRun: [() => {
        const fs = module.FS;
        fs.mkdir('/data');
        if (saved !== null) fs.writeFile('/data/settings.xml', saved);
        if (script !== null) {
          fs.mkdir('/input');
          fs.writeFile('/input/page.script', script);
        }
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
      },
      onFirstFrame: () => {
        stats.firstFrame = performance.now();
        // Offline play for the next visit, once this one plays (its downloads wait till then).
        if ('serviceWorker' in navigator && params.get('frames') !== 'manual') {
          navigator.serviceWorker.register('sw.js').catch(() => {});
        }
      },
      onAppEnded: () => {
        stats.ended = true;
        java.detach();
        game = null;
        document.getElementById('ended').hidden = false;
      },
      onExit: (code) => {
        if (code !== 0 && !stats.ended) fail(errors.join('\n') || 'exit status ' + code);
      },
      onAbort: (what) => fail(errors.join('\n') + '\n' + String(what)),
    };
    window.Module = module;
    const loader = document.createElement('script');
    loader.src = 'tumblepaw.js';
    loader.onerror = () => fail('tumblepaw.js did not load');
    document.body.appendChild(loader);
  }

  // [tests] ----------------------------------------------------------------------------------
  window.tumblepaw = window.tumblepaw || {};
  Object.assign(window.tumblepaw, {
    stats,
    running: () => game !== null,
    // With ?frames=manual: runs `count` frames of `seconds` each (default 1/60) now.
    frames(count, seconds) {
      if (!game) throw new Error('the game is not running');
      return game._eng_page_frames(count, seconds === undefined ? 1 / 60 : seconds);
    },
    frameCount: () => (game ? game._eng_page_frame_count() : 0),
    lastFrameMs: () => (game ? game._eng_page_last_frame_ms() : 0),
    gameSeconds: () => (game ? game._eng_page_game_seconds() : 0),
    readFile: (path) => (window.Module && window.Module.FS ? window.Module.FS.readFile(path) : null),
  });

  start();
})();
