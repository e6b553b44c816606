#pragma once

// A front end with a real window on SDL's dummy video driver, no display needed, and the events
// the system would deliver to it, pushed into SDL's queue.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/sdl/Frontend.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"

namespace sdl::test {

class WindowFixture : public ::testing::Test {
protected:
    void OpenWindow(const sdl::FrontendOptions& options)
    {
        SKIP_WITHOUT_CJK_FONT();
        auto created = sdl::Frontend::Create(options, log);
        ASSERT_TRUE(created) << created.ErrorMessage();
        frontend = std::move(created.Value());
        scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
        scene->Load([](rt::ScreenObject&) {});
        // The front end's window is the only one this process has open.
        for (Uint32 id = 1; id < 1000 && !window; ++id)
            window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        frontend->PollEvents(*scene, platform);   // what opening the window queued
    }

    // Delivers the events and starts a new frame's input, as the program's loop does.
    rt::Input& Deliver(std::vector<SDL_Event> events)
    {
        scene->GetInput().EndFrame();
        for (SDL_Event& event : events)
            SDL_PushEvent(&event);
        frontend->PollEvents(*scene, platform);
        return scene->GetInput();
    }

    SDL_Event Motion(int x, int y) const
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(window);
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    SDL_Event Button(Uint32 type, Uint8 button, int x, int y) const
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        event.key.repeat = repeat;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }

    ScopedEnvironment videoDriver{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnvironment audioDriver{"SDL_AUDIODRIVER", "dummy"};
    rt::Log log;
    rt::Platform platform{"/tmp", rt::SystemLanguage::English};
    std::unique_ptr<sdl::Frontend> frontend;
    std::unique_ptr<rt::Scene> scene;
    SDL_Window* window = nullptr;
};

} // namespace sdl::test
