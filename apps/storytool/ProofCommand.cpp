// storytool proof: lays out every text a player can see and reports what does not fit.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "apps/storytool/Commands.h"
#include "authoring/TextProof.h"
#include "platform/sdl/Frontend.h"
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
};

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

    // The proof is only worth its name with the real fonts: no stand-in here.
    std::unique_ptr<sdl::Frontend> frontend;
    std::unique_ptr<sdl::TtfTextMeasurer> measurer;
    rt::TextMeasurer* textMeasurer = nullptr;
    if (options.shotsFolder) {
        std::error_code error;
        std::filesystem::create_directories(*options.shotsFolder, error);
        if (error) {
            std::cerr << "storytool proof: cannot make the folder " << options.shotsFolder->string() << ": "
                      << error.message() << "\n";
            return 2;
        }
        auto created = sdl::Frontend::Create({.headless = true, .offscreenRendering = true}, log);
        if (!created) {
            std::cerr << "storytool proof: " << created.ErrorMessage() << "\n";
            return 2;
        }
        frontend = std::move(created.Value());
        textMeasurer = &frontend->Measurer();
    } else {
        auto created = sdl::TtfTextMeasurer::Create();
        if (!created) {
            std::cerr << "storytool proof: " << created.ErrorMessage() << "\n";
            return 2;
        }
        measurer = std::move(created.Value());
        textMeasurer = measurer.get();
    }

    ProofSetup setup;
    setup.contentFolder = content.Value();
    setup.measurer = textMeasurer;
    setup.log = &log;
    setup.languageIndex = languageIndex;
    int shotFailures = 0;
    if (frontend)
        setup.onScreenShown = [&](rt::Scene& scene, const std::string& screen, const std::string& language) {
            frontend->Draw(scene);
            auto file = *options.shotsFolder / (screen + "-" + language + ".png");
            if (auto saved = frontend->SaveScreenshot(file); !saved) {
                std::cerr << "storytool proof: " << saved.ErrorMessage() << "\n";
                ++shotFailures;
            }
        };

    ProofReport report = ProofTexts(setup);
    if (!report.failure.empty()) {
        std::cerr << "storytool proof: " << report.failure << "\n";
        return 2;
    }
    for (const std::string& problem : report.problems)
        std::cout << problem << "\n";
    if (report.problems.empty())
        std::cout << "all " << report.textsChecked << " texts fit their frames\n";
    else
        std::cout << report.problems.size() << (report.problems.size() == 1 ? " text does" : " texts do")
                  << " not fit of " << report.textsChecked << " checked\n";
    std::cout.flush();
    if (shotFailures > 0)
        return 2;
    return report.problems.empty() ? 0 : 1;
}

} // namespace

Command AddProofCommand(CLI::App& program)
{
    auto options = std::make_shared<ProofOptions>();
    CLI::App* command = program.add_subcommand("proof", "lay out every text a player sees and report what does not fit");
    command->add_option("--data", options->dataFolder, "the content folder (the one holding _Project/Resources)");
    command->add_option("--language", options->language, "only this language: SimChinese, TraChinese, English or Japanese");
    command->add_option("--shots", options->shotsFolder, "write a picture of each screen in each language into DIR");
    command->add_option("--log", options->logFile, "write the diagnostic log to FILE");
    return [options] { return RunProof(*options); };
}

} // namespace storytool
