#pragma once
// The game's side of the page it runs in (web/library_vantrel.js is the other side): the
// page's life cycle, the first frame, the end of the game, and the durable storage.

namespace platform::page {

enum class LifeCycle { Hidden, Shown, Closing };

/// The page became hidden or visible again, or is being closed (pagehide).
void lifeCycle(LifeCycle event);

/// The game is launched and its loop starts (the launch hold, if any, runs now).
void launched();
/// The first frame is on the screen: the page takes its launch picture away.
void firstFrameShown();
/// The game loop has ended (a script's kill or terminate).
void gameEnded();

/// Writes the page's saved files to the browser's storage: at once into a journal the
/// browser keeps (localStorage), and into IndexedDB, which answers a moment later and then
/// replaces the journal. False when there is no storage (private browsing, refused).
bool persistStorage();

}  // namespace platform::page
