#pragma once

// The voice of the machine the game runs on: speech-dispatcher on the desktop
// (SpeechDispatcher.h), the browser's speech in the page (web/BrowserSpeech.cpp).

#include <memory>

#include "runtime/Speech.h"

namespace rt {
class Log;
}

namespace sdl {

std::unique_ptr<rt::Speech> OpenMachineVoice(rt::Log& log);

// Whether the system says a screen reader is running: on the desktop the accessibility bus's
// ScreenReaderEnabled (false without a session bus); the page cannot tell.
bool IsScreenReaderRunning();

} // namespace sdl
