'use strict';
// The game's saved progress in the browser: the settings file's text (the same shared-preferences
// XML with the same cipher as on the phone) and the per-install device key, in localStorage, which
// writes synchronously: once a save returns to the game it is kept, so a reload right after a
// score-up shows that score-up.
//
// One tab keeps the progress. A second tab of the game on the same site (Web Locks, else a
// BroadcastChannel) plays but saves nothing, and says so; when the first one closes, it starts
// again with the progress that one left (its own play was never kept), at once when it is in the
// background, else when the player asks.
//
// When the browser keeps nothing (private mode, storage off or full) the game still plays and the
// page says once that progress will not be kept.
(function () {
  const SETTINGS = 'tumblepaw/settings.xml';
  const DEVICE_KEY = 'tumblepaw/device.key';
  const LOCK = 'tumblepaw-progress';
  const KEY_TEXT = /^[0-9A-Fa-f]{32}$/;

  let notify = () => {};      // set by the page: notify(text, action?)
  let usable = probe();       // the browser keeps what is stored
  let owner = true;           // this tab keeps the progress
  let memoryKey = null;       // the device key of this run
  let keyKept = false;        // ... and it is in storage, so what it enciphers can be read again
  let refusalSaid = false;

  function probe() {
    try {
      const name = 'tumblepaw/probe';
      window.localStorage.setItem(name, '1');
      window.localStorage.removeItem(name);
      return true;
    } catch (e) {
      return false;
    }
  }

  function read(name) {
    try {
      return window.localStorage.getItem(name);
    } catch (e) {
      return null;
    }
  }

  function refused() {
    usable = false;
    if (!refusalSaid) {
      refusalSaid = true;
      notify('This browser does not keep the game\'s data here: your points and best scores ' +
             'will be gone when the page closes.');
    }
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

  function sayOtherTab() {
    notify('The game is open in another tab: progress made here is not kept.');
  }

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

  window.tumblepawStorage = {
    setNotify(fn) { notify = fn; },

    // Before the game starts: which tab keeps the progress, and the notices for this one.
    async start() {
      owner = await claim();
      if (!owner) sayOtherTab();
      else if (!usable) refused();
      return owner;
    },

    // The saved settings file's text, or null for a first visit.
    savedSettings() {
      return read(SETTINGS);
    },

    // Called by the game after every write of its settings file (see PageStorage.h):
    // 0 kept, 1 the browser refused, 2 another tab keeps the progress.
    keepSettings(path, text) {
      if (!owner) return 2;
      if (!usable || !keyKept) {
        refused();
        return 1;
      }
      try {
        window.localStorage.setItem(SETTINGS, text);
        return 0;
      } catch (e) {
        refused();
        return 1;
      }
    },

    // The per-install device key: 32 upper-case hexadecimal digits made once from the browser's
    // random source and kept beside the progress. A stored text that is not a key is kept aside
    // under another name, never overwritten. A tab that does not keep the progress stores nothing.
    deviceKey() {
      if (memoryKey) return memoryKey;
      const stored = read(DEVICE_KEY);
      if (stored !== null && KEY_TEXT.test(stored)) {
        memoryKey = stored;
        keyKept = true;
        return memoryKey;
      }
      const bytes = new Uint8Array(16);
      window.crypto.getRandomValues(bytes);
      memoryKey = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('').toUpperCase();
      if (!owner || !usable) return memoryKey;
      try {
        if (stored !== null) {
          let n = 1;
          while (read(DEVICE_KEY + '.unreadable-' + n) !== null) n += 1;
          window.localStorage.setItem(DEVICE_KEY + '.unreadable-' + n, stored);
        }
        window.localStorage.setItem(DEVICE_KEY, memoryKey);
        keyKept = true;
      } catch (e) {
        refused();
      }
      return memoryKey;
    },

    isOwner() { return owner; },
  };
})();
