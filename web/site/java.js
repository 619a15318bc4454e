'use strict';
// The app's Java part in the page. It answers the game's calls of com/tumblepaw/jni/JniWrapper as
// the desktop host's stand-in does: the analytics events, memory reports and the ad request after
// every throw (an interstitial after every third, with no real ads), and the per-install device
// key (kept by storage.js). Every call goes to a journal of JSON lines in the format the desktop's
// --events writes, never with the key:
//   {"frame":412,"call":"event","name":"level_1_point","value":1,"data":"yellow_cat","flag":true}
// The journal is kept in memory, can be downloaded (tumblepaw.java.download()) and, with ?journal
// in the address, is printed to the console line by line. The throw records (one CSV line per
// finished throw, the desktop's --throws format) are kept beside it: tumblepaw.java.throws() gives
// the file's text, tumblepaw.java.downloadThrows() downloads it (?throws offers a button).
//
// What the Java part's own screens send goes to the game's three natives:
//   tumblepaw.java.scene(type, amount, index)   nativeUpdateGameScene
//   tumblepaw.java.alerts(count)                nativeUpdateAlertCount
//   tumblepaw.java.clickid(flag)                nativeSetClickID (0 or 1, or a boolean)
(function () {
  const lines = [];
  let throwHeader = '';
  const throwRows = [];
  let echo = false;
  let game = null; // the running module, once the loop has started

  // The text as a JSON string, escaped exactly as the desktop's journal escapes it.
  function jsonString(text) {
    let out = '"';
    for (const c of String(text)) {
      const code = c.codePointAt(0);
      if (c === '"') out += '\\"';
      else if (c === '\\') out += '\\\\';
      else if (c === '\n') out += '\\n';
      else if (c === '\r') out += '\\r';
      else if (c === '\t') out += '\\t';
      else if (code < 0x20) out += '\\u' + code.toString(16).padStart(4, '0');
      else out += c;
    }
    return out + '"';
  }

  function call(frame, name) {
    return '{"frame":' + frame + ',"call":"' + name + '"';
  }

  function record(line) {
    lines.push(line);
    if (echo) console.log(line);
  }

  // `count` throws had finished before this one: an interstitial after every third.
  function showsInterstitial(count) {
    return count >= 0 && (count + 1) % 3 === 0;
  }

  function int32(name, value) {
    if (!Number.isInteger(value) || value < -2147483648 || value > 2147483647) {
      throw new TypeError(name + ' must be a whole number (32 bits), not ' + String(value));
    }
    return value;
  }

  function running() {
    if (!game) throw new Error('the game is not running yet');
    return game;
  }

  // The game's side (Module.javaPart): called by web/PageJavaPart.cpp.
  const part = {
    event(frame, name, value, data, flag) {
      record(call(frame, 'event') + ',"name":' + jsonString(name) + ',"value":' + value + ',"data":' +
             jsonString(data) + ',"flag":' + (flag ? 'true' : 'false') + '}');
    },
    showAd(frame, count) {
      record(call(frame, 'showAd') + ',"count":' + count + ',"interstitial":' +
             (showsInterstitial(count) ? 'true' : 'false') + '}');
    },
    showMemInfo(frame) {
      record(call(frame, 'showMemInfo') + '}');
    },
    getUUIDKey(frame) {
      record(call(frame, 'getUUIDKey') + '}');
      return window.tumblepawStorage.deviceKey();
    },
    throwRecord(header, row) {
      throwHeader = header;
      throwRows.push(row);
    },
  };

  // RFC 4180 text: the header, then a line per throw, each ended by CRLF; "" before the first throw.
  function throwsText() {
    return throwRows.length === 0 ? '' : [throwHeader, ...throwRows].map((l) => l + '\r\n').join('');
  }

  function offer(text, type, name) {
    const blob = new Blob([text], { type });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  window.tumblepawJava = {
    part,
    echoJournal(on) { echo = !!on; },
    attach(module) { game = module; },
    detach() { game = null; },
  };

  // The tester's side, on the page.
  window.tumblepaw = window.tumblepaw || {};
  window.tumblepaw.java = {
    scene(type, amount, index) {
      const m = running();
      m._tp_page_native_scene(int32('type', type), int32('amount', amount), int32('index', index));
    },
    alerts(count) {
      running()._tp_page_native_alerts(int32('count', count));
    },
    clickid(flag) {
      const value = flag === true ? 1 : flag === false ? 0 : flag;
      if (value !== 0 && value !== 1) throw new TypeError('clickid takes 0 or 1, not ' + String(flag));
      running()._tp_page_native_clickid(value);
    },
    journal() {
      return lines.slice();
    },
    download() {
      offer(lines.map((l) => l + '\n').join(''), 'application/x-ndjson', 'tumblepaw-journal.jsonl');
    },
    throws() {
      return throwsText();
    },
    downloadThrows() {
      offer(throwsText(), 'text/csv', 'tumblepaw-throws.csv');
    },
  };
})();
