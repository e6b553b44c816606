// The floor the game's start-up and memory are held against: the least any SDL2 program that
// shows this game's first frame must do. It opens a window of the game's size with the same
// renderer, draws one CJK text with SDL_ttf in the same font, presents it once and quits. It links
// nothing of the game, so what the game costs beyond it is the game's own.
//
// It prints, as `storyplayer --stats` does, how long after the start of main the frame was on the
// screen.
//
//   bench_floor FONT_FILE [WIDTHxHEIGHT]

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const auto launched = std::chrono::steady_clock::now();
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_floor FONT_FILE [WIDTHxHEIGHT]\n");
        return 2;
    }
    int width = 1280, height = 720;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "bench_floor: the window size is WIDTHxHEIGHT, not %s\n", argv[2]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    TTF_Font* font = TTF_OpenFont(argv[1], 64);
    if (!renderer || !font) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 2;
    }
    SDL_RenderSetLogicalSize(renderer, 1920, 1080);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "我的作文本", SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = text ? SDL_CreateTextureFromSurface(renderer, text) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 2;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect where{(1920 - text->w) / 2, (1080 - text->h) / 2, text->w, text->h};
    SDL_RenderCopy(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();
    std::fprintf(stderr, "first frame on screen: %.3f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count());

    SDL_DestroyTexture(texture);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
