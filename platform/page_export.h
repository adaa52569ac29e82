#pragma once
// VANTREL_PAGE_EXPORT marks a C function that the browser page calls by name: the web build
// keeps and exports it (what Emscripten's EMSCRIPTEN_KEEPALIVE is); elsewhere it is nothing.
// So the page's glue outside platform/ needs no header of Emscripten.

#if defined(__EMSCRIPTEN__)
#define VANTREL_PAGE_EXPORT __attribute__((used))
#else
#define VANTREL_PAGE_EXPORT
#endif
