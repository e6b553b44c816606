#pragma once

// The page's persistent storage (IndexedDB through emscripten's IDBFS, mounted at kSaveFolder by
// the page before the program starts and read back from IndexedDB by then).

namespace sdl::web {

// Copies the save folder to IndexedDB soon. Calls while a copy is under way are merged into one
// more copy after it, so the last write always reaches the storage.
void RequestStorageSync();

} // namespace sdl::web
