// storytool proof: lays out every text a player can see and reports what does not fit.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "apps/storytool/Commands.h"
#include "authoring/TextProof.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace storytool {

namespace {

struct ProofOptions {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> logFile;
    std::optional<std::filesystem::path> shotsFolder;
    std::optional<std::string> language;
    std::optional<std::string> arrangement;
    bool phone = false;
    bool showBreaks = false;
};

// A shape to proof, and the window (CSS pixels on a phone) it is seen in.
struct ProofShape {
    rt::ScreenShape shape;
    rt::Vec2 window;
};

// The wide desktop window; a phone's screen held upright, not as a phone but as a tall screen, so
// that its arrangement is proofed for fit; a phone held upright and sideways.
std::vector<ProofShape> ShapesToProof(const ProofOptions& options)
{
    constexpr rt::Vec2 kDesktopWindow{1920, 1080};
    constexpr rt::Vec2 kPhoneUpright{390, 844};
    constexpr rt::Vec2 kPhoneSideways{844, 390};
    std::vector<ProofShape> shapes;
    if (!options.arrangement || *options.arrangement == "landscape")
        shapes.push_back({rt::ShapeForWindow(kDesktopWindow), kDesktopWindow});
    if (!options.arrangement || *options.arrangement == "portrait")
        shapes.push_back({{rt::ShapeForWindow(kPhoneUpright).size, false}, kPhoneUpright});
    if (options.phone)
        for (rt::Vec2 window : {kPhoneUpright, kPhoneSideways})
            shapes.push_back({rt::ShapeForWindow(window), window});
    return shapes;
}

// The tiles of one contact sheet, cut from frames of the real screen, laid out in rows.
class ContactSheet {
public:
    void Add(sdl::PixelImage tile) { m_tiles.push_back(std::move(tile)); }

    sdl::PixelImage Compose() const
    {
        int widest = 0, tallest = 0;
        for (const sdl::PixelImage& tile : m_tiles) {
            widest = std::max(widest, tile.width);
            tallest = std::max(tallest, tile.height);
        }
        const int columns = std::max(1, std::min(static_cast<int>(m_tiles.size()), kSheetWidth / (widest + kGap)));
        const int rows = (static_cast<int>(m_tiles.size()) + columns - 1) / columns;
        sdl::PixelImage sheet{kGap + columns * (widest + kGap), kGap + rows * (tallest + kGap), {}};
        sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, kBackground);
        for (size_t index = 0; index < m_tiles.size(); ++index) {
            const sdl::PixelImage& tile = m_tiles[index];
            const int left = kGap + static_cast<int>(index % columns) * (widest + kGap);
            const int top = kGap + static_cast<int>(index / columns) * (tallest + kGap);
            for (int row = 0; row < tile.height; ++row)
                std::copy_n(tile.pixels.begin() + static_cast<long>(row) * tile.width, tile.width,
                            sheet.pixels.begin() + static_cast<long>(top + row) * sheet.width + left);
        }
        return sheet;
    }

private:
    static constexpr int kSheetWidth = 2400;
    static constexpr int kGap = 16;
    static constexpr sdl::Rgba kBackground{96, 96, 104, 255};
    std::vector<sdl::PixelImage> m_tiles;
};

// The area of the frame (y up from the bottom) with a margin, cut out.
sdl::PixelImage CutOut(const sdl::PixelImage& frame, const rt::Rect& area)
{
    constexpr int kMargin = 8;
    const int left = std::clamp(static_cast<int>(std::floor(area.x)) - kMargin, 0, frame.width);
    const int right = std::clamp(static_cast<int>(std::ceil(area.x + area.width)) + kMargin, left, frame.width);
    const int top = std::clamp(frame.height - static_cast<int>(std::ceil(area.y + area.height)) - kMargin, 0, frame.height);
    const int bottom = std::clamp(frame.height - static_cast<int>(std::floor(area.y)) + kMargin, top, frame.height);
    sdl::PixelImage tile{right - left, bottom - top, {}};
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            tile.pixels.push_back(frame.At(column, row));
    return tile;
}

// The languages by the name of their column, as the report names them.
std::optional<int> LanguageIndexOf(const std::string& name)
{
    for (int index = 1; index <= 4; ++index)
        if (LanguageColumnName(index) == name)
            return index;
    return std::nullopt;
}

int RunProof(const ProofOptions& options)
{
    std::optional<int> languageIndex;
    if (options.language) {
        languageIndex = LanguageIndexOf(*options.language);
        if (!languageIndex) {
            std::cerr << "storytool proof: --language " << *options.language
                      << " is none of SimChinese, TraChinese, English, Japanese\n";
            return 2;
        }
    }
    if (options.arrangement && *options.arrangement != "landscape" && *options.arrangement != "portrait") {
        std::cerr << "storytool proof: --arrangement " << *options.arrangement << " is neither landscape nor portrait\n";
        return 2;
    }
    auto content = apps::FindContentFolder(options.dataFolder, "/proc/self/exe");
    if (!content) {
        std::cerr << "storytool proof: " << content.ErrorMessage() << "\n";
        return 2;
    }
    rt::Log log;
    if (auto opened = apps::AttachLogFile(log, options.logFile); !opened) {
        std::cerr << "storytool proof: " << opened.ErrorMessage() << "\n";
        return 2;
    }

    // The proof is only worth its name with the real fonts: no stand-in here. A contact sheet
    // is drawn on a screen of each shape's own size.
    std::map<std::string, std::unique_ptr<sdl::Frontend>> frontends;   // by arrangement
    std::unique_ptr<sdl::TtfTextMeasurer> measurer;
    if (options.shotsFolder) {
        std::error_code error;
        std::filesystem::create_directories(*options.shotsFolder, error);
        if (error) {
            std::cerr << "storytool proof: cannot make the folder " << options.shotsFolder->string() << ": "
                      << error.message() << "\n";
            return 2;
        }
    } else {
        auto created = sdl::TtfTextMeasurer::Create();
        if (!created) {
            std::cerr << "storytool proof: " << created.ErrorMessage() << "\n";
            return 2;
        }
        measurer = std::move(created.Value());
    }

    int shotFailures = 0;
    std::map<std::string, ContactSheet> sheets;   // by "sheet-language" and the arrangement
    ProofReport report;
    for (const ProofShape& shape : ShapesToProof(options)) {
        ProofSetup setup;
        setup.contentFolder = content.Value();
        setup.log = &log;
        setup.languageIndex = languageIndex;
        setup.keepBreaks = options.showBreaks;
        setup.shape = shape.shape;
        setup.measurer = measurer.get();
        const std::string arrangement = ArrangementName(shape.shape);
        if (options.shotsFolder) {
            auto created = sdl::Frontend::Create({.headless = true,
                                                  .windowWidth = int(shape.window.x),
                                                  .windowHeight = int(shape.window.y),
                                                  .offscreenRendering = true},
                                                 log);
            if (!created) {
                std::cerr << "storytool proof: " << created.ErrorMessage() << "\n";
                return 2;
            }
            sdl::Frontend* frontend = created.Value().get();
            frontends[arrangement] = std::move(created.Value());
            setup.measurer = &frontend->Measurer();
            setup.onTileShown = [&, frontend](rt::Scene& scene, const ProofTile& tile) {
                frontend->Draw(scene);
                auto frame = frontend->CaptureFrame();
                if (!frame) {
                    std::cerr << "storytool proof: " << frame.ErrorMessage() << "\n";
                    ++shotFailures;
                    return;
                }
                // The landscape sheets keep the names they always had.
                std::string name = tile.sheet + "-" + tile.language;
                if (tile.arrangement != "landscape")
                    name += "-" + tile.arrangement;
                std::replace(name.begin(), name.end(), ' ', '-');
                sheets[name].Add(CutOut(frame.Value(), tile.area));
            };
        }
        AddProofReport(report, ProofTexts(setup));
        if (!report.failure.empty())
            break;
    }
    for (const auto& [name, sheet] : sheets)
        if (auto saved = sdl::SavePng(sheet.Compose(), *options.shotsFolder / (name + ".png")); !saved) {
            std::cerr << "storytool proof: " << saved.ErrorMessage() << "\n";
            ++shotFailures;
        }
    const int status = PrintProofReport(report, std::cout, std::cerr);
    return shotFailures > 0 ? 2 : status;
}

} // namespace

Command AddProofCommand(CLI::App& program)
{
    auto options = std::make_shared<ProofOptions>();
    CLI::App* command =
        program.add_subcommand("proof", "lay out every text a player sees and report what does not fit or is badly set");
    command->add_option("--data", options->dataFolder, "the content folder (the one holding _Project/Resources)");
    command->add_option("--language", options->language, "only this language: SimChinese, TraChinese, English or Japanese");
    command->add_option("--arrangement", options->arrangement,
                        "only this arrangement of the screen: landscape (a wide window) or portrait (a tall one); both by default");
    command->add_flag("--phone", options->phone,
                      "also proof a phone held upright and sideways, and what is too small to read or to touch there");
    command->add_option("--shots", options->shotsFolder, "write a contact sheet of each screen in each language into DIR (PNG)");
    command->add_flag("--show-breaks", options->showBreaks, "print each text as it is broken into lines in its frame");
    command->add_option("--log", options->logFile, "write the diagnostic log to FILE");
    return [options] { return RunProof(*options); };
}

} // namespace storytool
