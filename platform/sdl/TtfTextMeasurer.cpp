#include "platform/sdl/TtfTextMeasurer.h"

namespace sdl {

rt::Result<std::unique_ptr<TtfTextMeasurer>> TtfTextMeasurer::Create(const rt::EnvironmentLookup& environment,
                                                                     const std::filesystem::path& bundledFontFolder)
{
    auto files = LocateFonts(environment, bundledFontFolder);
    if (!files)
        return rt::Error{files.ErrorMessage()};
    return Create(std::move(files.Value()));
}

rt::Result<std::unique_ptr<TtfTextMeasurer>> TtfTextMeasurer::Create(LanguageFonts files)
{
    auto fonts = TtfFontCache::Open(std::move(files));
    if (!fonts)
        return rt::Error{fonts.ErrorMessage()};
    return std::unique_ptr<TtfTextMeasurer>(new TtfTextMeasurer(std::move(fonts.Value())));
}

} // namespace sdl
