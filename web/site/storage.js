'use strict';
// The game's saved progress in the browser: the settings file's text (the same shared-preferences
// XML with the same cipher as on the phone) and the per-install device key, in IndexedDB, each
// write a transaction with strict durability: the browser has it on the disk when the write
// completes, a few milliseconds after the save, so a browser killed right after a score-up keeps
// it (localStorage reaches the disk seconds later). Both are read before the game starts, so the
// game reads its file at once as on the phone. What an older page kept in localStorage moves over.
//
// One tab keeps the progress. A second tab of the game on the same site (Web Locks, else a
// BroadcastChannel) plays but saves nothing, and says so; when the first one closes, it starts
// again with the progress that one left (its own play was never kept), at once when it is in the
// background, else when the player asks.
//
// Storage cleared while the game plays (from another tab, or the browser's "clear site data"):
// the tab that keeps the progress notices, writes the key and the progress back, and says so once.
//
// When the browser keeps nothing (private mode, storage off or full, an opaque origin) the game
// still plays and the page says once that progress will not be kept. A scripted run (a scratch
// store) reads nothing and keeps its saves in memory only.
(function () {
  const DB = 'tumblepaw';
  const STORE = 'files';
  const SETTINGS = 'settings.xml';
  const DEVICE_KEY = 'device.key';
  const LEGACY_SETTINGS = 'tumblepaw/settings.xml'; // localStorage, before IndexedDB
  const LEGACY_KEY = 'tumblepaw/device.key';
  const MARK = 'tumblepaw/kept'; // in localStorage while the progress is kept: its removal says "cleared"
  const LOCK = 'tumblepaw-progress';
  const KEY_TEXT = /^[0-9A-Fa-f]{32}$/;

  let notify = () => {};      // set by the page: notify(text, action?)
  let db = null;              // the open database, null when closed or none
  let usable = true;          // the browser keeps what is stored
  let owner = true;           // this tab keeps the progress
  let scratch = false;        // a scripted run: nothing read, nothing kept
  let saved = null;           // the settings text read at the start
  let latest = null;          // the settings text of the last save, to write back after a clear
  let memoryKey = null;       // the device key of this run
  let keyKept = false;        // ... and it is stored, so what it enciphers can be read again
  let writes = Promise.resolve(); // the writes in order
  let savesMade = 0;          // saves handed to the database
  let refusalSaid = false;
  let clearedSaid = false;
  let repairing = null;

  function refused() {
    usable = false;
    if (!refusalSaid) {
      refusalSaid = true;
      notify('This browser does not keep the game\'s data here: your points and best scores ' +
             'will be gone when the page closes.');
    }
  }

  const done = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

  function open() {
    return new Promise((resolve, reject) => {
      const request = window.indexedDB.open(DB, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => {
        const opened = request.result;
        // Another tab deletes the database: let it, then write the progress back.
        opened.onversionchange = () => { opened.close(); if (db === opened) { db = null; cleared(); } };
        // The browser cleared the site's data.
        opened.onclose = () => { if (db === opened) { db = null; cleared(); } };
        resolve(opened);
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the database is held by an older page'));
    });
  }

  async function readAll(database, names) {
    const store = database.transaction(STORE, 'readonly').objectStore(STORE);
    const values = await Promise.all(names.map((name) => done(store.get(name))));
    return Object.fromEntries(names.map((name, i) => [name, values[i] === undefined ? null : values[i]]));
  }

  // One transaction, on the disk when it resolves.
  function put(entries) {
    return new Promise((resolve, reject) => {
      if (!db) {
        reject(new Error('the database is closed'));
        return;
      }
      const transaction = db.transaction(STORE, 'readwrite', { durability: 'strict' });
      const store = transaction.objectStore(STORE);
      for (const [name, value] of entries) store.put(value, name);
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error('aborted'));
    });
  }

  function queue(entries) {
    writes = writes.then(() => put(entries)).catch(() => {
      if (!db && !repairing) cleared(); // closed under us: opened again and written back
      else if (db) refused();
    });
    return writes;
  }

  function mark() {
    try {
      window.localStorage.setItem(MARK, '1');
    } catch (e) {
      // Only a hint for the clear from another tab; IndexedDB says it too.
    }
  }

  // The site's storage was cleared while this tab keeps the progress: the key and the progress go
  // back (a deletion from another tab finishes first: its request came before this open).
  function cleared() {
    if (!owner || scratch || !usable || repairing) return;
    repairing = (async () => {
      try {
        db = await open();
        const entries = [[DEVICE_KEY, memoryKey]];
        if (latest !== null) entries.push([SETTINGS, latest]);
        await put(entries);
        mark();
        if (!clearedSaid) {
          clearedSaid = true;
          notify('The game\'s saved data was cleared in another tab or by the browser: your points ' +
                 'and best scores from this tab were written back.');
        }
      } catch (e) {
        refused();
      } finally {
        repairing = null;
      }
    })();
  }

  window.addEventListener('storage', (event) => {
    if (event.storageArea !== window.localStorage || (event.key !== null && event.key !== MARK)) return;
    if (event.newValue === null) {
      // A clear of localStorage alone leaves the database as it is: the mark comes back; a clear
      // of both closes or deletes the database, which repairs it.
      if (db) {
        readAll(db, [DEVICE_KEY]).then((values) => {
          if (values[DEVICE_KEY] === null) cleared();
          else mark();
        }).catch(() => cleared());
      }
    }
  });

  // Resolves to true when this tab keeps the progress.
  function claim() {
    if (navigator.locks && navigator.locks.request) {
      return new Promise((resolve) => {
        navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
          if (lock) {
            resolve(true);
            return new Promise(() => {}); // held for as long as the page lives
          }
          resolve(false);
          navigator.locks.request(LOCK, () => {
            freed();
            return new Promise(() => {});
          });
          return undefined;
        }).catch(() => resolve(true));
      });
    }
    if (typeof BroadcastChannel === 'function') {
      // Without Web Locks (an insecure context): ask who is there, and wait a moment for an answer.
      return new Promise((resolve) => {
        const channel = new BroadcastChannel(LOCK);
        let answered = false;
        channel.onmessage = (event) => {
          if (event.data === 'who' && owner) channel.postMessage('here');
          else if (event.data === 'here') answered = true;
          else if (event.data === 'bye' && !owner) freed();
        };
        window.addEventListener('pagehide', () => {
          if (owner) channel.postMessage('bye');
        });
        channel.postMessage('who');
        setTimeout(() => resolve(!answered), 250);
      });
    }
    return Promise.resolve(true);
  }

  // Another tab closed: this one's memory is older than what that one saved.
  function freed() {
    if (document.hidden) {
      window.location.reload();
      return;
    }
    notify('The game was closed in the other tab.', {
      label: 'Continue with the saved progress',
      run: () => window.location.reload(),
    });
  }

  function newKey() {
    const bytes = new Uint8Array(16);
    window.crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('').toUpperCase();
  }

  function legacy(name) {
    try {
      return window.localStorage.getItem(name);
    } catch (e) {
      return null;
    }
  }

  // Reads the progress and the key, moving what localStorage kept, and makes a key on a first visit.
  async function load() {
    db = await open();
    let values = await readAll(db, [SETTINGS, DEVICE_KEY]);
    const oldSettings = legacy(LEGACY_SETTINGS), oldKey = legacy(LEGACY_KEY);
    if (values[SETTINGS] === null && values[DEVICE_KEY] === null && (oldSettings !== null || oldKey !== null)) {
      const moved = [];
      if (oldSettings !== null) moved.push([SETTINGS, oldSettings]);
      if (oldKey !== null) moved.push([DEVICE_KEY, oldKey]);
      await put(moved);
      try {
        window.localStorage.removeItem(LEGACY_SETTINGS);
        window.localStorage.removeItem(LEGACY_KEY);
      } catch (e) {
        // Moved already; a copy left behind is read again only if the database is empty.
      }
      values = { [SETTINGS]: oldSettings, [DEVICE_KEY]: oldKey }; // what the database now holds
    }
    saved = values[SETTINGS];
    latest = saved;
    const stored = values[DEVICE_KEY];
    if (stored !== null && KEY_TEXT.test(stored)) {
      memoryKey = stored;
      keyKept = true;
      return;
    }
    // A stored text that is not a key is kept aside under another name, never overwritten.
    memoryKey = newKey();
    const entries = [[DEVICE_KEY, memoryKey]];
    if (stored !== null) {
      const names = await done(db.transaction(STORE, 'readonly').objectStore(STORE).getAllKeys());
      let n = 1;
      while (names.includes(DEVICE_KEY + '.unreadable-' + n)) n += 1;
      entries.push([DEVICE_KEY + '.unreadable-' + n, stored]);
    }
    await put(entries);
    keyKept = true;
  }

  window.tumblepawStorage = {
    setNotify(fn) { notify = fn; },

    // Before the game starts: which tab keeps the progress, what it kept, and the notices for this
    // one. `scratch`: a scripted run, which neither reads nor keeps the player's progress.
    async start(options = {}) {
      scratch = Boolean(options.scratch);
      if (scratch) {
        owner = false;
        memoryKey = newKey();
        return false;
      }
      owner = await claim();
      if (!owner) {
        notify('The game is open in another tab: progress made here is not kept.');
      }
      try {
        if (!window.indexedDB) throw new Error('no IndexedDB');
        if (owner) {
          await load();
          mark();
        } else {
          // Plays with what the other tab saved; writes nothing.
          const reading = await open();
          const values = await readAll(reading, [SETTINGS, DEVICE_KEY]);
          reading.close();
          saved = values[SETTINGS];
          memoryKey = values[DEVICE_KEY] !== null && KEY_TEXT.test(values[DEVICE_KEY]) ? values[DEVICE_KEY] : newKey();
        }
      } catch (e) {
        if (db) db.close();
        db = null;
        memoryKey = memoryKey || newKey();
        keyKept = false;
        if (owner) refused();
        else usable = false;
      }
      return owner;
    },

    // The saved settings file's text, or null for a first visit.
    savedSettings() {
      return saved;
    },

    // Called by the game after every write of its settings file (see PageStorage.h):
    // 0 kept, 1 the browser refused, 2 another tab keeps the progress.
    keepSettings(path, text) {
      if (scratch) return 0;
      if (!owner) return 2;
      if (!usable || !keyKept) {
        refused();
        return 1;
      }
      latest = text;
      savesMade += 1;
      queue([[SETTINGS, text]]);
      return 0;
    },

    // The per-install device key: 32 upper-case hexadecimal digits made once from the browser's
    // random source and kept beside the progress.
    deviceKey() {
      return memoryKey || (memoryKey = newKey());
    },

    savesMade: () => savesMade,

    // For tests: every write so far on the disk, then what the database holds (a fresh read).
    async stored() {
      await writes;
      if (repairing) await repairing;
      const reading = await open();
      try {
        const values = await readAll(reading, [SETTINGS, DEVICE_KEY]);
        return { settings: values[SETTINGS], key: values[DEVICE_KEY] };
      } finally {
        reading.close();
      }
    },
  };
})();
