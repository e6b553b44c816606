#pragma once

// Where the front end runs: on the desktop, or in the page (the browser build, WebAssembly).
// What the two do differently is kept apart from what they share, so a reader finds the page's
// differences in one place:
//
//   platform/sdl/          shared by both; the one thing it asks of the host is below
//   platform/sdl/desktop/  the desktop's own: fontconfig, ALSA, speech-dispatcher, the picture
//                          formats read with libpng and libjpeg-turbo, the clips decoded with
//                          libvorbisfile and mixed, the clip check of the authors' tools, the
//                          frame loop
//   platform/sdl/web/      the page's own (Browser*: the frame loop, storage, speech, fonts,
//                          pictures through SDL_image, sound through SDL_mixer); the rest of
//                          web/ is plain C++, built and tested on the desktop too
//   apps/storyplayer/      Host.h, defined by DesktopHost.cpp or PageHost.cpp: the program's
//   platform/web/          the page itself and its build (WebDependencies.cmake, WebPage.cmake)
//
// platform/sdl/CMakeLists.txt picks desktop/ or web/; nothing else asks the compiler which it is.

namespace sdl {

// Whether work beside the frame may run on threads of its own. The page is built without
// threads: what the desktop does beside the frame (opening the fonts and the sound, decoding
// pictures) it does in the frame, when the result is first asked for.
#ifdef __EMSCRIPTEN__
inline constexpr bool kHostRunsThreads = false;
#else
inline constexpr bool kHostRunsThreads = true;
#endif

} // namespace sdl
