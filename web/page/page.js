// The page around the game: starts it with its files and saved data, passes the device's
// motion, the life cycle and the first gesture on, and answers window.vantrel for automation.
//   index.html?seed=N&script=PATH   runs the script at PATH (same origin) with the seed, on
//                                   the fixed step
//   index.html?replay=PATH          watches the run file at PATH (same origin)
(function () {
  'use strict';

  var STORAGE = '/vantrel';  // the browser's storage (IndexedDB), Documents inside it
  var DOCUMENTS = STORAGE + '/Documents';
  var SCRIPT_FILE = '/page/script.txt';
  var REPLAY_FILE = '/page/replay.run';
  var STANDARD_GRAVITY = 9.80665;

  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('canvas');
  var launch = document.getElementById('launch');
  var message = document.getElementById('message');
  var fullscreenButton = document.getElementById('fullscreen');

  function showError(text) {
    message.textContent = text;
    message.hidden = false;
    if (launch.parentNode) launch.remove();
  }

  // --- storage ---------------------------------------------------------------------------
  var storageWorks = false;
  var storing = Promise.resolve(true);

  function sayNothingSaved(why) {
    console.warn('vantrel: the browser keeps no saved data here (' + why + '); ' +
                 'nothing will be saved');
  }

  // Stores the page's files in IndexedDB; resolves true once the browser has them. One
  // store at a time, in order. Once one has stored everything the journal held, the
  // journal goes.
  function persist() {
    storing = storing.then(function () {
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
    return storing;
  }

  // IndexedDB answers only later, and a tab closed meanwhile may lose the store. So a
  // durable save also writes the Documents folder at once into a journal in localStorage,
  // which the browser has as soon as the call returns; the next visit puts it back if the
  // IndexedDB store never finished.
  var JOURNAL = 'vantrel-journal:' + DOCUMENTS;
  var journalWrites = 0;

  function documentsFiles() {
    var FS = Module.FS;
    var files = {};
    FS.readdir(DOCUMENTS).forEach(function (name) {
      if (name.charAt(0) === '.') return;  // ".", "..", a save's temporary file
      var file = DOCUMENTS + '/' + name;
      if (!FS.isFile(FS.stat(file).mode)) return;
      var bytes = FS.readFile(file);
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      files[name] = btoa(text);
    });
    return files;
  }

  function journalDocuments() {
    if (!storageWorks) return false;
    try {
      localStorage.setItem(JOURNAL, JSON.stringify(documentsFiles()));
      ++journalWrites;
      return true;
    } catch (e) {
      return false;  // no localStorage, or full: IndexedDB alone, a moment later
    }
  }

  function forgetJournal() {
    try { localStorage.removeItem(JOURNAL); } catch (e) { /* nothing kept there */ }
  }

  // A journal left by a visit whose last store did not finish: its files are the newest.
  function replayJournal() {
    var files = null;
    try { files = JSON.parse(localStorage.getItem(JOURNAL) || 'null'); } catch (e) { files = null; }
    if (!files || typeof files !== 'object') return;
    var FS = Module.FS;
    FS.mkdirTree(DOCUMENTS);
    Object.keys(files).forEach(function (name) {
      if (name.charAt(0) === '.' || name.indexOf('/') >= 0) return;
      var text = atob(String(files[name]));
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      FS.writeFile(DOCUMENTS + '/' + name, bytes);
    });
    console.info('vantrel: the last save is back from the journal');
    persist();
  }

  // A durable save (platform/web/page.cpp): the journal now, IndexedDB next. True when the
  // files are in the browser's storage as this returns.
  function storeNow() {
    var journalled = journalDocuments();
    persist();
    return journalled;
  }

  function mountStorage() {
    var FS = Module.FS;
    FS.mkdir(STORAGE);
    if (typeof indexedDB === 'undefined') {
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
      }
      Module.removeRunDependency('storage');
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
  var lifeCycle = { hidden: 0, shown: 1, closing: 2 };
  function tellGame(event) {
    if (Module.calledRun && !page.gameOver) Module._vantrel_page_life_cycle(event);
  }
  document.addEventListener('visibilitychange', function () {
    tellGame(document.hidden ? lifeCycle.hidden : lifeCycle.shown);
    if (document.hidden) persist();
  });
  window.addEventListener('pagehide', function () {
    tellGame(lifeCycle.closing);
    persist();
  });
  window.addEventListener('pageshow', function (event) {
    // Back from the page cache after pagehide ended the game: start it again.
    if (event.persisted) location.reload();
  });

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
    launched: function () { page.launchedAt = performance.now(); },
    firstFrame: function () {
      page.firstFrameAt = performance.now();
      if (launch.parentNode) launch.remove();
    },
    ended: function () { page.gameOver = true; persist(); },
    persist: persist,
    storeNow: storeNow,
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

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    vantrelPage: page,
    preRun: [function () {
      Module.ENV.SDL_VIDEODRIVER = 'emscripten';
      mountStorage();
      if (script !== null) fetchFile(script, SCRIPT_FILE, 'script');
      if (replay !== null) fetchFile(replay, REPLAY_FILE, 'run');
    }],
    onRuntimeInitialized: function () { listenToMotion(false); },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      // The game's reasons for not starting; warnings and script remarks stay on the console.
      if (/^vantrel: /.test(text) && !/^vantrel: (warning|script line)/.test(text)) {
        showError(text.replace(/^vantrel: /, ''));
      }
    },
    onAbort: function (what) { showError('The game stopped: ' + what); },
  };

  window.addEventListener('error', function (event) {
    if (event.target && event.target.tagName === 'SCRIPT') {
      showError('Cannot load the game (' + event.target.src + '). Check the connection and reload.');
    } else if (event.message) {
      showError('The game cannot run: ' + event.message);
    }
  }, true);
  window.addEventListener('unhandledrejection', function (event) {
    showError('The game cannot run: ' + (event.reason && event.reason.message || event.reason));
  });

  var game = document.createElement('script');
  game.src = 'vantrel.js';
  document.body.appendChild(game);
})();
