// The page's side of platform/web/page.cpp and platform/web/device.cpp: calls the game makes
// into the page (web/page/page.js holds the rest, as Module.vantrelPage).
mergeInto(LibraryManager.library, {
  // What SDL's own JavaScript calls, which Emscripten's SDL port would otherwise bring in.
  vantrel_js_launched__deps: ['$autoResumeAudioContext', '$dynCall'],
  vantrel_js_launched: function () {
    if (Module.vantrelPage) Module.vantrelPage.launched();
  },
  vantrel_js_first_frame: function () {
    if (Module.vantrelPage) Module.vantrelPage.firstFrame();
  },
  vantrel_js_ended: function () {
    if (Module.vantrelPage) Module.vantrelPage.ended();
  },
  vantrel_js_vibrate: function (milliseconds) {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return 0;
    try {
      return navigator.vibrate(milliseconds) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },
  // Starts storing the saved files in IndexedDB: 0 when the browser has storage for them.
  // The game cannot wait for the answer (that would take Asyncify, which makes every frame
  // many times slower), so the store begins at once and the page keeps it going.
  vantrel_js_persist: function () {
    var page = Module.vantrelPage;
    if (!page || !page.storageWorks()) return 1;
    page.persist();
    return 0;
  },
});
