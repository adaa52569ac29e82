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
  // A durable save: the page writes the saved files into its journal at once (the browser
  // has them as this returns) and into IndexedDB next. 0 when the journal took them.
  vantrel_js_persist: function () {
    var page = Module.vantrelPage;
    return page && page.storeNow() ? 0 : 1;
  },
});
