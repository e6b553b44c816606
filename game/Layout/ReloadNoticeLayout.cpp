#include "game/Layout/LayoutTools.h"
#include "game/Layout/Palette.h"
#include "game/Layout/PlayScreen.h"
#include "game/Layout/Screens.h"
#include "game/UI/ReloadNotice.h"
#include "runtime/widgets/Canvas.h"

// The authors' notice: a dark band across the top of the screen with the message in it, on a
// canvas of its own drawn after the interface's, so it stands over the black screen too.

namespace {

// Above every screen canvas of the play screen (they keep the default order, 0).
constexpr int kNoticeSortOrder = 100;
// Four lines of a long message at this size; the band leaves the dialogue box free.
constexpr rt::Rect kBand{0, 860, 1920, 220};
constexpr rt::Rect kText{48, 20, 1824, 180};
constexpr float kFontSize = 34;
constexpr rt::Colour kBandColour{0.35f, 0.05f, 0.05f, 0.88f};

} // namespace

ReloadNotice& BuildReloadNotice(rt::ScreenObject& root)
{
    rt::ScreenObject& canvas = root.CreateChild("ReloadNotice");
    layout::Arrange(canvas, [&canvas](const rt::ScreenShape& shape) { canvas.SetRect(shape.size, {0, 0}); });
    auto& layer = canvas.Add<rt::Canvas>();
    layer.space = rt::Canvas::Space::Screen;
    layer.sortOrder = kNoticeSortOrder;
    auto& notice = canvas.Add<ReloadNotice>();

    // Across the top of any screen.
    rt::ScreenObject& band = layout::Area(canvas, "Band", [](const rt::ScreenShape& shape) {
        return rt::Rect{0, shape.size.y - kBand.height, shape.size.x, kBand.height};
    });
    layout::AddPlainRectangle(band, kBandColour).raycastTarget = false;
    rt::ScreenObject& line = layout::Area(band, "Text", [&band](const rt::ScreenShape&) {
        return rt::Rect{kText.x, kText.y, band.Size().x - 2 * kText.x, kText.height};
    });
    notice.text = &layout::AddLabel(line, "", kFontSize, rt::Colour::White(), rt::TextAlignment::Left);
    notice.panel = &band;
    band.Hide();
    return notice;
}
