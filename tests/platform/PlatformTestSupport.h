#pragma once

// What the front end's tests share: settings that must not leak into the next test, the
// installed CJK font, a front end that draws offscreen, and reading pixels off a frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/Frontend.h"
#include "platform/sdl/PixelImage.h"
#include "runtime/Log.h"

namespace sdl::test {

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_previous)
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// The file Debian's fonts-noto-cjk installs; tests that need the real CJK font skip without it.
inline bool CjkFontInstalled()
{
    return std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
}

#define SKIP_WITHOUT_CJK_FONT()                                                   \
    do {                                                                          \
        if (!::sdl::test::CjkFontInstalled())                                     \
            GTEST_SKIP() << "fonts-noto-cjk is not installed";                    \
    } while (false)

// Reads a frame the way the scene places things: screen pixels, origin bottom-left, y up.
inline Rgba PixelAtScreenPoint(const PixelImage& frame, float x, float y)
{
    return frame.At(static_cast<int>(x), frame.height - 1 - static_cast<int>(y));
}

inline std::string Describe(Rgba pixel)
{
    return "(" + std::to_string(pixel.r) + ", " + std::to_string(pixel.g) + ", " + std::to_string(pixel.b) + ")";
}

// Colour channels within a small tolerance: blending and sampling round differently per renderer.
inline bool IsNear(Rgba actual, Rgba expected, int tolerance = 6)
{
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b);
}

inline ::testing::AssertionResult LooksLike(Rgba actual, Rgba expected, int tolerance = 6)
{
    if (IsNear(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is " << Describe(actual) << ", expected " << Describe(expected);
}

} // namespace sdl::test
