// The page's side of platform/web/page.cpp and platform/web/device.cpp: calls the game makes
// into the page (web/page/page.js holds the rest, as Module.vantrelPage).
mergeInto(LibraryManager.library, {
  // What SDL's own JavaScript calls, which Emscripten's SDL port would otherwise bring in.
  // The pixels a point the canvas is given (SDL asks): the game's pictures go no sharper than
  // x2, so a screen of three pixels a point gets a canvas of two, which the browser scales.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, 2);
  },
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
  // A request of platform/web/http_client.cpp: the browser's fetch, its answer handed back
  // to the game between frames (status 0 and the reason when none came).
  vantrel_js_http: function (id, post, url, body, bodyLength, contentType) {
    var address = UTF8ToString(url);
    var init = { method: post ? 'POST' : 'GET', cache: 'no-store' };
    if (post) {
      init.body = HEAPU8.slice(body, body + bodyLength);
      init.headers = { 'Content-Type': UTF8ToString(contentType) };
    }
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = null;
    if (controller) {
      init.signal = controller.signal;
      timer = setTimeout(function () { controller.abort(); }, 20000);
    }
    var answer = function (status, bytes) {
      if (timer !== null) clearTimeout(timer);
      if (!Module.calledRun || !Module._vantrel_http_answer) return;
      var buffer = Module._vantrel_http_buffer(bytes.length);
      HEAPU8.set(bytes, buffer);
      Module._vantrel_http_answer(id, status, buffer, bytes.length);
    };
    fetch(address, init).then(function (response) {
      return response.arrayBuffer().then(function (data) {
        answer(response.status, new Uint8Array(data));
      });
    }).catch(function (error) {
      answer(0, new TextEncoder().encode(String(error && error.message || error)));
    });
  },
  // A run's link to send on (platform/web/share.cpp): the page's address with the link's
  // "#run=..." part; the share sheet where the browser has one, else the clipboard. 1: the
  // share sheet was asked, 2: the clipboard, 0: neither is there.
  vantrel_js_share: function (pointer) {
    var page = Module.vantrelPage;
    return page && page.share ? page.share(UTF8ToString(pointer)) : 0;
  },
  vantrel_js_last_shared: function () {
    var page = Module.vantrelPage;
    var link = page && page.lastShared;
    if (!link) return 0;
    var size = lengthBytesUTF8(link) + 1;
    var pointer = _malloc(size);
    stringToUTF8(link, pointer, size);
    return pointer;
  },
});
