// The page around the game: downloads it with a progress bar, starts it with its saved data,
// passes the device's motion, the life cycle, the phone's keyboard and the first gesture on,
// keeps the screen awake in a race, asks for the phone upright, keeps the game for offline
// play (sw.js), and answers window.vantrel for automation.
//   index.html?seed=N&script=PATH   runs the script at PATH (same origin) with the seed, on
//                                   the fixed step
//   index.html?replay=PATH          watches the run file at PATH (same origin)
//   index.html#run=...              plays the run the link carries, then offers its ghost
//   ?today=YYYY-MM-DD               the daily race of that day instead of today's
(function () {
  'use strict';

  var STORAGE = '/vantrel';  // the browser's storage (IndexedDB), Documents inside it
  var DOCUMENTS = STORAGE + '/Documents';
  var SCRIPT_FILE = '/page/script.txt';
  var REPLAY_FILE = '/page/replay.run';
  var LINK_FILE = '/page/link.txt';  // a run's link, for the game to open
  var STANDARD_GRAVITY = 9.80665;

  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('canvas');
  var launch = document.getElementById('launch');
  var message = document.getElementById('message');
  var fullscreenButton = document.getElementById('fullscreen');
  var progress = document.getElementById('progress');
  var noticeBox = document.getElementById('notice');
  var textInput = document.getElementById('text');
  var upright = document.getElementById('upright');

  // A reason the game cannot start or go on: in words, in the middle of the page.
  function showError(text) {
    message.textContent = text;
    message.hidden = false;
    if (launch.parentNode) launch.remove();
  }

  // --- notices: what the player should know, said once, in the look of the game's dialogues --
  // A notice never covers a race (it waits for the race to end), takes no taps (a tap goes to
  // the game and puts it away) and goes by itself after a few seconds.
  var NOTICE_SECONDS = 6;
  var notices = [];
  var noticesSaid = {};
  var noticeTimer = null;
  var racing = false;

  function notice(title, text) {
    var key = title + '\n' + text;
    if (noticesSaid[key]) return;
    noticesSaid[key] = true;
    notices.push({ title: title, text: text });
    showNextNotice();
  }

  function showNextNotice() {
    if (!noticeBox.hidden || racing || notices.length === 0) return;
    var next = notices.shift();
    if (window.vantrel) window.vantrel.page.noticesShown.push(next);
    noticeBox.textContent = '';
    var title = document.createElement('b');
    title.textContent = next.title;
    noticeBox.appendChild(title);
    noticeBox.appendChild(document.createTextNode(next.text));
    noticeBox.classList.remove('going');
    noticeBox.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(hideNotice, NOTICE_SECONDS * 1000);
  }

  function hideNotice() {
    if (noticeBox.hidden) return;
    clearTimeout(noticeTimer);
    noticeBox.hidden = true;
    setTimeout(showNextNotice, 300);
  }
  window.addEventListener('pointerdown', hideNotice, { capture: true, passive: true });

  var UNREADABLE = ['Sorry', 'Your saved settings and scores could not be read. The game ' +
                    'starts from the defaults and keeps the old copy aside.'];
  var COPY_UNREADABLE = ['Sorry', 'A copy of your saved settings and scores could not be ' +
                         'read. The game goes on with what it could read.'];
  var NOT_SAVED = ['Sorry', 'Your settings and scores could not be saved just now. ' +
                   'The game tries again at the next save.'];
  var STORAGE_FULL = ['Storage full', 'The browser has little room left for this game. ' +
                      'Your scores are still saved, a moment later.'];

  // --- storage ---------------------------------------------------------------------------
  // The Documents folder lives in IndexedDB (IDBFS), and each durable save also goes at once
  // into a journal in localStorage, which the browser has as soon as the call returns. Of the
  // two copies the newer readable one wins at the start; an unreadable one never beats a
  // readable one. Another tab's saves come in as they happen (a BroadcastChannel, the
  // journal's storage event) and when this tab is shown again (IndexedDB read once more), so
  // the game merges them into its next save as two copies of the desktop game merge theirs.
  var storageWorks = false;
  var storing = Promise.resolve(true);
  var FILE_STORE = 'FILE_DATA';  // IDBFS's object store
  var FILE_MODE = 33206;         // a regular file, rw for all (0100666)
  var FOLDER_MODE = 16895;       // a folder (040777)

  function sayNothingSaved(why) {
    console.warn('vantrel: the browser keeps no saved data here (' + why + '); ' +
                 'nothing will be saved');
  }

  // Runs task (a function giving a promise) after every store and read before it.
  function inTurn(task) {
    storing = storing.then(task, task);
    return storing;
  }

  // Stores the page's files in IndexedDB; resolves true once the browser has them. Once one
  // has stored everything the journal held, the journal goes.
  function persist() {
    return inTurn(function () {
      if (!storageWorks) return false;
      var journalled = journalWrites;
      return new Promise(function (resolve) {
        Module.FS.syncfs(false, function (error) {
          if (error) console.warn('vantrel: saving to the browser\'s storage failed: ' + error);
          if (!error && journalled === journalWrites) forgetJournal();
          resolve(!error);
        });
      });
    });
  }

  // IndexedDB read again into the page's files (another tab may have saved meanwhile).
  function reread() {
    return inTurn(function () {
      if (!storageWorks) return false;
      return new Promise(function (resolve) {
        Module.FS.syncfs(true, function (error) { resolve(!error); });
      });
    });
  }

  var JOURNAL = 'vantrel-journal:' + DOCUMENTS;
  var journalWrites = 0;
  var channel = typeof BroadcastChannel === 'function'
    ? new BroadcastChannel('vantrel-saves:' + DOCUMENTS) : null;

  function bytesToBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function base64ToBytes(text) {
    var raw = atob(String(text));
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function documentsFiles() {
    var FS = Module.FS;
    var files = {};
    FS.readdir(DOCUMENTS).forEach(function (name) {
      if (name.charAt(0) === '.') return;  // ".", "..", a save's temporary file
      var file = DOCUMENTS + '/' + name;
      if (!FS.isFile(FS.stat(file).mode)) return;
      files[name] = bytesToBase64(FS.readFile(file));
    });
    return files;
  }

  // Whether a stored copy of a file can be read by the game: the settings file (any .txt or
  // .plist) must be a property list with a dictionary at its root. Other files are taken as
  // they come.
  function readable(name, bytes) {
    if (!bytes) return false;
    if (!/\.(txt|plist)$/.test(name)) return true;
    if (bytes.length >= 8 && String.fromCharCode.apply(null, bytes.subarray(0, 8)) === 'bplist00') {
      return true;
    }
    try {
      var text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      var xml = new DOMParser().parseFromString(text, 'application/xml');
      var root = xml.documentElement;
      return !xml.getElementsByTagName('parsererror').length && root.nodeName === 'plist' &&
             !!root.firstElementChild && root.firstElementChild.nodeName === 'dict';
    } catch (e) {
      return false;
    }
  }

  // A journal's text as { time, files: { name: bytes } }, or null when it cannot be read.
  function parseJournal(text) {
    var journal;
    try { journal = JSON.parse(text); } catch (e) { return null; }
    if (!journal || typeof journal !== 'object') return null;
    // An older page wrote the files alone, with no time: older than anything stored.
    var files = journal.files && typeof journal.files === 'object' ? journal.files : journal;
    var time = typeof journal.time === 'number' && journal.files ? journal.time : 0;
    var out = {};
    var names = Object.keys(files);
    for (var i = 0; i < names.length; ++i) {
      var name = names[i];
      if (name.charAt(0) === '.' || name.indexOf('/') >= 0) return null;
      try { out[name] = base64ToBytes(files[name]); } catch (e) { return null; }
    }
    return { time: time, files: out };
  }

  // The page's own copy of a file: { bytes, time } or null.
  function localFile(name) {
    try {
      var path = DOCUMENTS + '/' + name;
      return { bytes: Module.FS.readFile(path), time: Module.FS.stat(path).mtime.getTime() };
    } catch (e) {
      return null;
    }
  }

  // Takes the files of a save made elsewhere (the journal, another tab) where they are
  // readable and newer than the page's own, or the page's own cannot be read. True when a
  // file was taken.
  function takeSave(save) {
    var FS = Module.FS;
    var took = false;
    FS.mkdirTree(DOCUMENTS);
    Object.keys(save.files).forEach(function (name) {
      var theirs = save.files[name];
      if (!readable(name, theirs)) {
        notice(COPY_UNREADABLE[0], COPY_UNREADABLE[1]);
        return;
      }
      var mine = localFile(name);
      if (mine && readable(name, mine.bytes) && mine.time >= save.time) return;
      var path = DOCUMENTS + '/' + name;
      FS.writeFile(path, theirs);
      if (save.time > 0) FS.utime(path, save.time, save.time);
      took = true;
    });
    return took;
  }

  function journalDocuments() {
    if (!storageWorks) return false;
    var save = { time: Date.now(), files: documentsFiles() };
    if (channel) channel.postMessage(save);
    try {
      localStorage.setItem(JOURNAL, JSON.stringify(save));
      ++journalWrites;
    } catch (e) {
      if (e && (e.name === 'QuotaExceededError' || e.code === 22)) {
        notice(STORAGE_FULL[0], STORAGE_FULL[1]);
      }
      // No localStorage, or full: IndexedDB alone, a moment later.
    }
    return true;
  }

  function forgetJournal() {
    try { localStorage.removeItem(JOURNAL); } catch (e) { /* nothing kept there */ }
  }

  // At the start: a journal left by a visit whose last store did not finish.
  function replayJournal() {
    var text = null;
    try { text = localStorage.getItem(JOURNAL); } catch (e) { return; }
    if (text === null) return;
    var journal = parseJournal(text);
    if (!journal) {
      console.warn('vantrel: the save journal cannot be read; it is kept aside');
      notice(COPY_UNREADABLE[0], COPY_UNREADABLE[1]);
      try { localStorage.setItem(JOURNAL + '.unreadable', text); } catch (e) { /* full */ }
      forgetJournal();
      return;
    }
    if (takeSave(journal)) {
      console.info('vantrel: the last save is back from the journal');
      persist();
    } else {
      forgetJournal();  // what IndexedDB holds is as new
    }
  }

  // Another tab saved: its files, as it sent them.
  function othersSave(save) {
    if (!storageWorks || !save || typeof save !== 'object' || !save.files) return;
    var files = {};
    Object.keys(save.files).forEach(function (name) {
      if (name.charAt(0) === '.' || name.indexOf('/') >= 0) return;
      try { files[name] = base64ToBytes(save.files[name]); } catch (e) { /* not taken */ }
    });
    takeSave({ time: Number(save.time) || 0, files: files });
  }
  if (channel) channel.onmessage = function (event) { othersSave(event.data); };
  window.addEventListener('storage', function (event) {
    if (channel || event.key !== JOURNAL || !event.newValue) return;
    try { othersSave(JSON.parse(event.newValue)); } catch (e) { /* not a save */ }
  });

  // A durable save (platform/web/page.cpp): the journal now, IndexedDB next. True when the
  // files go to the browser's storage.
  function storeNow() {
    var stored = journalDocuments();
    persist();
    return stored;
  }

  function wellFormed(record) {
    var FS = Module.FS;
    if (!record || typeof record !== 'object' || !(record.timestamp instanceof Date) ||
        isNaN(record.timestamp.getTime()) || typeof record.mode !== 'number') {
      return false;
    }
    if (FS.isDir(record.mode)) return true;
    return FS.isFile(record.mode) && ArrayBuffer.isView(record.contents);
  }

  function recordBytes(record) {
    try {
      if (record && ArrayBuffer.isView(record.contents)) {
        return new Uint8Array(record.contents.buffer, record.contents.byteOffset,
                              record.contents.byteLength);
      }
      if (record && typeof record.contents === 'string') return new TextEncoder().encode(record.contents);
      return new TextEncoder().encode(JSON.stringify(record));
    } catch (e) {
      return new Uint8Array(0);
    }
  }

  // Before IDBFS reads the store: a record it cannot take (not a file or folder as it writes
  // them) would be skipped or stop the whole read. A file's is kept aside as NAME.unreadable,
  // as the game keeps an unreadable file, and the player is told.
  function checkStoredRecords(done) {
    var request;
    try { request = indexedDB.open(STORAGE); } catch (e) { done(); return; }
    request.onerror = function (event) { event.preventDefault(); done(); };
    request.onsuccess = function () {
      var db = request.result;
      if (!db.objectStoreNames.contains(FILE_STORE)) { db.close(); done(); return; }
      var bad = 0;
      var transaction = db.transaction([FILE_STORE], 'readwrite');
      var store = transaction.objectStore(FILE_STORE);
      store.openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        var key = String(cursor.primaryKey);
        var record = cursor.value;
        if (!wellFormed(record)) {
          ++bad;
          var now = new Date();
          if (key === STORAGE || key === DOCUMENTS) {
            cursor.update({ timestamp: now, mode: FOLDER_MODE });
          } else {
            store.put({ timestamp: now, mode: FILE_MODE, contents: recordBytes(record) },
                      key + '.unreadable');
            cursor.delete();
          }
        }
        cursor.continue();
      };
      transaction.oncomplete = function () {
        db.close();
        if (bad > 0) {
          console.warn('vantrel: ' + bad + ' stored record(s) cannot be read; kept aside');
          notice(UNREADABLE[0], UNREADABLE[1]);
        }
        done();
      };
      transaction.onerror = transaction.onabort = function () { db.close(); done(); };
    };
  }

  // The game keeps an unreadable saved file aside when it next saves, and says so then; the
  // page says so as the game starts (once: the game's own word then adds nothing).
  function sayIfUnreadable() {
    var names = [];
    try { names = Module.FS.readdir(DOCUMENTS); } catch (e) { return; }
    names.forEach(function (name) {
      if (name.charAt(0) === '.' || !/\.(txt|plist)$/.test(name)) return;
      var file = localFile(name);
      if (file && !readable(name, file.bytes)) notice(UNREADABLE[0], UNREADABLE[1]);
    });
  }

  function mountStorage() {
    var FS = Module.FS;
    FS.mkdir(STORAGE);
    if (typeof indexedDB === 'undefined' || indexedDB === null) {
      sayNothingSaved('no IndexedDB');
      return;
    }
    try {
      FS.mount(Module.IDBFS, {}, STORAGE);
    } catch (e) {
      sayNothingSaved(String(e));
      return;
    }
    Module.addRunDependency('storage');
    checkStoredRecords(function () {
      FS.syncfs(true, function (error) {
        if (error) {
          sayNothingSaved(String(error && error.message || error));
        } else {
          storageWorks = true;
          try {
            replayJournal();
          } catch (e) {
            console.warn('vantrel: the save journal cannot be read: ' + e);
          }
          sayIfUnreadable();
        }
        Module.removeRunDependency('storage');
      });
    });
  }

  // --- the script of an automated run ---------------------------------------------------
  // A file of the site (a script, a run to watch) into the page's file system before start.
  function fetchFile(path, file, what) {
    Module.addRunDependency(file);
    fetch(new URL(path, location.href))
      .then(function (response) {
        if (new URL(response.url).origin !== location.origin) throw new Error('not on this site');
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        Module.FS.mkdirTree('/page');
        Module.FS.writeFile(file, new Uint8Array(bytes));
        Module.removeRunDependency(file);
      })
      .catch(function (error) {
        showError('Cannot load the ' + what + ' ' + path + ': ' + error.message);
      });
  }

  // --- the device's motion ----------------------------------------------------------------
  // accelerationIncludingGravity is what an accelerometer measures (W3C DeviceOrientation):
  // held upright and still, y is +9.81 m/s²; with the right side down, x goes negative. The
  // game's tilt is in g, positive with the right side down, along the screen's x axis, which
  // turns with the screen.
  function screenAngle() {
    if (screen.orientation && typeof screen.orientation.angle === 'number') {
      return screen.orientation.angle;
    }
    return typeof window.orientation === 'number' ? window.orientation : 0;
  }

  function tiltFromMotion(event) {
    var g = event.accelerationIncludingGravity;
    if (!g || typeof g.x !== 'number' || typeof g.y !== 'number') return null;
    var x;
    switch (((screenAngle() % 360) + 360) % 360) {
      case 90: x = -g.y; break;
      case 180: x = -g.x; break;
      case 270: x = g.y; break;
      default: x = g.x; break;
    }
    return -x / STANDARD_GRAVITY;
  }

  function onMotion(event) {
    var tilt = tiltFromMotion(event);
    if (tilt !== null && isFinite(tilt) && Module.calledRun) Module._vantrel_page_motion(tilt);
  }

  var motionAsked = false;
  function listenToMotion(fromTap) {
    if (typeof DeviceMotionEvent === 'undefined') return;
    if (typeof DeviceMotionEvent.requestPermission !== 'function') {
      if (!fromTap) window.addEventListener('devicemotion', onMotion);
      return;
    }
    // iOS asks the player, once, and only from a tap. Refused, the keys and touches steer.
    if (!fromTap || motionAsked) return;
    motionAsked = true;
    DeviceMotionEvent.requestPermission().then(function (state) {
      if (state === 'granted') {
        window.addEventListener('devicemotion', onMotion);
      } else {
        console.info('vantrel: the motion sensor is not allowed; steer with the keys');
      }
    }, function () {
      motionAsked = false;  // not taken as a tap's: ask at the next one
    });
  }

  // --- the first gesture: sound and the motion permission ---------------------------------
  function resumeSound() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') {
      sdl.audioContext.resume();
    }
  }

  // --- the life cycle ---------------------------------------------------------------------
  // The game is told the page is hidden while it is, and while a phone is held sideways (the
  // race pauses under the "turn your phone upright" picture and goes on when it is upright).
  var lifeCycle = { hidden: 0, shown: 1, closing: 2 };
  var toldHidden = false;
  function tellGame(event) {
    if (Module.calledRun && !page.gameOver) Module._vantrel_page_life_cycle(event);
  }

  // A phone (a coarse pointer, touch) held with its long side level.
  function sideways() {
    var touch = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return touch && coarse && window.innerWidth > window.innerHeight;
  }

  function updateShown() {
    var turned = sideways();
    upright.hidden = !turned;
    var hide = document.hidden || turned;
    if (hide !== toldHidden && Module.calledRun) {
      toldHidden = hide;
      tellGame(hide ? lifeCycle.hidden : lifeCycle.shown);
    }
    updateWakeLock();
  }

  document.addEventListener('visibilitychange', function () {
    updateShown();
    if (document.hidden) persist();
    else reread();
  });
  window.addEventListener('resize', updateShown);
  if (screen.orientation && screen.orientation.addEventListener) {
    screen.orientation.addEventListener('change', updateShown);
  }
  window.addEventListener('pagehide', function () {
    tellGame(lifeCycle.closing);
    persist();
  });
  window.addEventListener('pageshow', function (event) {
    // Back from the page cache after pagehide ended the game: start it again.
    if (event.persisted) location.reload();
  });

  // --- the screen stays on in a race ------------------------------------------------------
  // A screen wake lock while a race runs; let go in the menus, the dialogues, a pause, and
  // when the page is hidden or turned (the browser lets go of it then too); taken again on
  // the way back.
  var wakeLock = null;
  var wantWakeLock = false;
  function updateWakeLock() {
    var want = racing && !document.hidden && !sideways();
    if (want === wantWakeLock) return;
    wantWakeLock = want;
    if (!want) {
      if (wakeLock) wakeLock.release().catch(function () {});
      wakeLock = null;
      return;
    }
    if (!navigator.wakeLock || typeof navigator.wakeLock.request !== 'function') return;
    navigator.wakeLock.request('screen').then(function (lock) {
      if (!wantWakeLock) {
        lock.release().catch(function () {});
        return;
      }
      wakeLock = lock;
      lock.addEventListener('release', function () {
        if (wakeLock === lock) {
          wakeLock = null;
          wantWakeLock = false;  // the browser let go: ask again when the race goes on
        }
      });
    }, function () { wantWakeLock = false; });
  }

  // --- the phone's keyboard ---------------------------------------------------------------
  // While the game edits a text field, a real input lies over it, focused, so a phone opens its
  // keyboard, and composition, autocorrection and pasting reach the field. What changes in the
  // input goes to the game as keys would (characters taken back, then text). Hardware keys
  // still go to the game directly (SDL takes them first and keeps them from the input).
  var fieldText = '';
  var composing = false;

  // Where a point of the game's 320 x 480 screen is on the page (the canvas fills the
  // viewport; the game letterboxes its screen inside it).
  function pagePoint(x, y) {
    var box = canvas.getBoundingClientRect();
    var scale = Math.min(box.width / 320, box.height / 480);
    return { x: box.left + (box.width - 320 * scale) / 2 + x * scale,
             y: box.top + (box.height - 480 * scale) / 2 + y * scale, scale: scale };
  }

  function sendText(erase, text) {
    if (!Module.calledRun) return;
    var size = Module.lengthBytesUTF8(text) + 1;
    var pointer = Module._malloc(size);
    if (!pointer) return;
    Module.stringToUTF8(text, pointer, size);
    Module._vantrel_page_text(pointer, erase);
    Module._free(pointer);
  }

  function typedIntoInput() {
    if (composing) return;
    var before = Array.from(fieldText);
    var after = Array.from(textInput.value);
    var same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) ++same;
    if (same === before.length && same === after.length) return;
    sendText(before.length - same, after.slice(same).join(''));
    fieldText = textInput.value;
  }
  textInput.addEventListener('input', typedIntoInput);
  textInput.addEventListener('compositionstart', function () { composing = true; });
  textInput.addEventListener('compositionend', function () {
    composing = false;
    typedIntoInput();
  });

  function followTextField(field, text) {
    if (!field) {
      if (!textInput.hidden) {
        textInput.blur();
        textInput.hidden = true;
        canvas.focus({ preventScroll: true });
      }
      return;
    }
    var at = pagePoint(field[0], field[1]);
    textInput.style.left = at.x + 'px';
    textInput.style.top = at.y + 'px';
    textInput.style.width = field[2] * at.scale + 'px';
    textInput.style.height = field[3] * at.scale + 'px';
    if (!composing && text !== fieldText) {
      fieldText = text;
      textInput.value = text;  // typed with hardware keys, or cleared by the game
    }
    if (textInput.hidden) {
      fieldText = text;
      textInput.value = text;
      textInput.hidden = false;
    }
    if (document.activeElement !== textInput) textInput.focus({ preventScroll: true });
  }

  // --- following the game -----------------------------------------------------------------
  var STATE_INTERVAL_MS = 100;
  var lastState = 0;
  function followGame(now) {
    requestAnimationFrame(followGame);
    if (!Module.calledRun || page.gameOver || now - lastState < STATE_INTERVAL_MS) return;
    lastState = now;
    var text = takeString(Module._vantrel_page_state());
    if (!text) return;
    var state = JSON.parse(text);
    page.stateSeen = state;
    racing = state.race;
    if (racing) hideNotice();
    else showNextNotice();
    followTextField(state.field, state.text || '');
    updateWakeLock();
  }

  // --- the page: no scrolling, zooming or selecting, full screen --------------------------
  ['touchmove', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, { capture: true, passive: true });
  });
  ['touchend', 'click'].forEach(function (type) {
    window.addEventListener(type, function () { listenToMotion(true); },
                            { capture: true, passive: true });
  });

  var root = document.documentElement;
  var requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  function isFullscreen() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement);
  }
  if (requestFullscreen && (document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
    fullscreenButton.hidden = false;
    fullscreenButton.addEventListener('click', function () {
      var asked = requestFullscreen.call(root, { navigationUI: 'hide' });
      Promise.resolve(asked).then(function () {
        if (screen.orientation && screen.orientation.lock) {
          return screen.orientation.lock('portrait').catch(function () {});
        }
      }).catch(function () {});
    });
    ['fullscreenchange', 'webkitfullscreenchange'].forEach(function (type) {
      document.addEventListener(type, function () {
        fullscreenButton.hidden = isFullscreen();
        canvas.focus();
      });
    });
  }
  launch.querySelector('img').addEventListener('error', function () {
    launch.style.visibility = 'hidden';
  });

  // --- what the game calls (web/library_vantrel.js) and window.vantrel ---------------------
  var page = {
    loadStart: performance.now(),
    launchedAt: null,     // the game's launch (its hold begins)
    firstFrameAt: null,   // the first frame drawn
    gameOver: false,
    stateSeen: null,      // what the page last saw of the game (vantrel_page_state)
    noticesShown: [],     // every notice shown, in order
    downloaded: 0,        // bytes of the game's files fetched so far, and of all of them
    downloadSize: 0,
    launched: function () { page.launchedAt = performance.now(); },
    firstFrame: function () {
      page.firstFrameAt = performance.now();
      if (launch.parentNode) launch.remove();
      updateShown();
      requestAnimationFrame(followGame);
      keepForOffline();
    },
    ended: function () { page.gameOver = true; persist(); },
    persist: persist,
    storeNow: storeNow,
    // A run's link (its "#run=..." part) joined to this page's address, without the query
    // (a seed or a script of this visit is no part of the run): to the share sheet where the
    // browser has one (1), else to the clipboard (2). The last one stays here.
    lastShared: null,
    share: function (fragment) {
      var link = location.origin + location.pathname + fragment;
      page.lastShared = link;
      if (navigator.share) {
        navigator.share({ title: 'vantrel run', url: link }).catch(function () {});
        return 1;
      }
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(link).catch(function () {});
        return 2;
      }
      return 0;
    },
  };

  function takeString(pointer) {
    if (!pointer) return null;
    var text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return text;
  }

  window.vantrel = {
    // The state dump (the automation contract's JSON) as a string, or null before the game.
    dump: function () { return Module.calledRun ? takeString(Module._vantrel_dump()) : null; },
    // Frames so far and the mean update and render milliseconds a frame.
    frameFigures: function () {
      return Module.calledRun ? JSON.parse(takeString(Module._vantrel_frame_figures())) : null;
    },
    // A file of the page's file system (a script's dump or screenshot) or null.
    readFile: function (path) {
      try { return Module.FS.readFile(path); } catch (e) { return null; }
    },
    storageWorks: function () { return storageWorks; },
    // The run of the last race kept, as base64 (the run file's bytes), or null.
    run: function () { return Module.calledRun ? takeString(Module._vantrel_last_run()) : null; },
    // How the run watched with ?replay= ended: {finished: false} until its last step, then
    // {finished, score, steps, hash, matches}, as vantrel --verify tells them.
    replayResult: function () {
      return Module.calledRun ? JSON.parse(takeString(Module._vantrel_replay_result())) : null;
    },
    // Resolves once the saved files are in the browser's storage.
    persist: persist,
    page: page,
  };

  // --- start --------------------------------------------------------------------------------
  var args = ['--data-dir', DOCUMENTS, '--resources', '/Resources'];
  var seed = params.get('seed');
  var script = params.get('script');
  if (seed !== null) {
    if (!/^\d+$/.test(seed)) {
      showError('seed must be a whole number, not "' + seed + '"');
      return;
    }
    args.push('--seed', seed);
  }
  // A script runs on the fixed step, as headless: the same seed and script give the same
  // game, frame for frame, as on the desktop.
  if (script !== null) args.push('--fixed-step', '--script', SCRIPT_FILE);
  var replay = params.get('replay');
  if (replay !== null) args.push('--replay', REPLAY_FILE);
  // A shared run: the game reads the link itself, and says so when it is damaged.
  var runLink = /(^#|&)run=/.test(location.hash) ? location.hash : null;
  if (runLink !== null) args.push('--open', LINK_FILE);
  var today = params.get('today');

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    vantrelPage: page,
    preRun: [function () {
      Module.ENV.SDL_VIDEODRIVER = 'emscripten';
      if (today !== null) Module.ENV.VANTREL_TODAY = today;
      mountStorage();
      if (runLink !== null) {
        Module.FS.mkdirTree('/page');
        Module.FS.writeFile(LINK_FILE, runLink);
      }
      if (script !== null) fetchFile(script, SCRIPT_FILE, 'script');
      if (replay !== null) fetchFile(replay, REPLAY_FILE, 'run');
    }],
    onRuntimeInitialized: function () { listenToMotion(false); },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      // Warnings and script remarks stay on the console. What goes wrong with the saved data
      // is told in a notice, in the player's words; anything else before the first frame is
      // why the game cannot start.
      if (!/^vantrel: /.test(text) || /^vantrel: (warning|script line)/.test(text)) return;
      if (/could not read the saved settings/.test(text)) {
        notice(UNREADABLE[0], UNREADABLE[1]);
      } else if (/could not save the settings/.test(text)) {
        notice(NOT_SAVED[0], NOT_SAVED[1]);
      } else if (page.firstFrameAt === null) {
        showError(text.replace(/^vantrel: /, ''));
      }
    },
    onAbort: function (what) { showError('The game stopped: ' + what); },
    // The files fetched below, with their progress shown, instead of by the game's script.
    getPreloadedPackage: function (name) {
      var data = downloads['vantrel.data'];
      downloads['vantrel.data'] = null;
      return /vantrel\.data$/.test(name) ? data : null;
    },
  };

  window.addEventListener('error', function (event) {
    if (event.target && event.target.tagName === 'SCRIPT') {
      failedDownload();
    } else if (event.message) {
      showError('The game cannot run: ' + event.message);
    }
  }, true);
  window.addEventListener('unhandledrejection', function (event) {
    showError('The game cannot run: ' + (event.reason && event.reason.message || event.reason));
  });

  // --- the download, shown --------------------------------------------------------------
  // The two big files (the WebAssembly and the data) are fetched here, so the launch picture
  // can show how far the download is; site.json (written with the build) gives their sizes.
  var downloads = {};
  var progressLabel = progress.querySelector('.label');
  var progressBar = progress.querySelector('.bar');

  function showProgress() {
    if (progress.classList.contains('failed')) return;
    var share = page.downloadSize > 0 ? Math.min(1, page.downloaded / page.downloadSize) : 0;
    var percent = Math.floor(share * 100);
    progressLabel.textContent = 'Loading ' + percent + '%';
    progressBar.style.width = percent + '%';
    progress.setAttribute('aria-valuenow', String(percent));
    progress.hidden = false;
  }

  function failedDownload() {
    if (!launch.parentNode || progress.classList.contains('failed')) return;
    progress.classList.add('failed');
    progress.hidden = false;
    progress.setAttribute('role', 'alert');
    progressLabel.textContent = 'The game could not be downloaded. Check the connection ' +
                                'and try again.';
    progress.querySelector('.track').hidden = true;
    var again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Try again';
    again.addEventListener('click', function () { location.reload(); });
    progress.appendChild(again);
  }

  // Resolves to the file's bytes (an ArrayBuffer), counting them as they come.
  function download(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          page.downloaded += buffer.byteLength;
          showProgress();
          return buffer;
        });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var length = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            var bytes = new Uint8Array(length);
            var at = 0;
            chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
            return bytes.buffer;
          }
          chunks.push(part.value);
          length += part.value.length;
          page.downloaded += part.value.length;
          showProgress();
          return next();
        });
      }
      return next();
    });
  }

  // The sizes come a moment after the downloads start (the bar waits for them).
  fetch('site.json').then(function (r) { return r.ok ? r.json() : null; })
    .catch(function () { return null; })
    .then(function (site) {
      var files = site && site.files || {};
      page.downloadSize = (files['vantrel.wasm'] || 0) + (files['vantrel.data'] || 0);
      showProgress();
    });
  Promise.all([download('vantrel.wasm'), download('vantrel.data')])
    .then(function (buffers) {
      Module.wasmBinary = buffers[0];
      downloads['vantrel.data'] = buffers[1];
      progressLabel.textContent = 'Loading 100%';
      var game = document.createElement('script');
      game.src = 'vantrel.js';
      document.body.appendChild(game);
    }, function (error) {
      console.error('vantrel: the download failed: ' + (error && error.message || error));
      failedDownload();
    });

  // --- offline play ---------------------------------------------------------------------
  // Once the game runs, its service worker keeps its files (from the browser's cache, so
  // nothing is downloaded twice) for the next visits, with or without the network.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('vantrel: the game cannot be kept for offline play: ' + error);
    });
  }
})();
