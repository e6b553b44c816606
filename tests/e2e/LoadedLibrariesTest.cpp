// The programs load the libraries of what they use and no more: every library the loader maps
// costs each start of the game its loading and relocation before main, and one the game never
// calls is start-up spent on nothing (and, in the tar archive, a library carried for nothing).

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "ProgramRunner.h"

namespace {

// The libraries the loader maps for the program, its own and theirs, by file name.
std::set<std::string> LoadedLibraries(const std::string& program)
{
    e2e::ProgramResult ldd = e2e::Run("/usr/bin/ldd", {e2e::ProgramPath(program).string()}, {}, e2e::kPatientSeconds);
    std::set<std::string> names;
    std::regex line(R"(^\s*(\S+\.so[^\s]*))", std::regex::multiline);
    for (std::sregex_iterator match(ldd.output.begin(), ldd.output.end(), line), end; match != end; ++match)
        names.insert((*match)[1]);
    return names;
}

struct UnusedLibrary {
    const char* soname;
    const char* why;   // what brought it, and why the game needs none of it
};

// The content's pictures are PNG and JPEG files, read with libpng and libjpeg-turbo themselves.
const UnusedLibrary kUnused[] = {
    {"libSDL2_image-2.0.so.0", "SDL_image, a reader of a dozen formats"},
    {"libtiff.so.6", "SDL_image's TIFF reader"},
    {"libwebp.so.7", "SDL_image's WebP reader"},
    {"libjbig.so.0", "libtiff's JBIG reader"},
    {"libLerc.so.4", "libtiff's LERC reader"},
    // The content's clips are Ogg Vorbis files, read with libvorbisfile and mixed by the game.
    {"libSDL2_mixer-2.0.so.0", "SDL_mixer, a player of a dozen formats"},
    {"libfluidsynth.so.3", "SDL_mixer's MIDI synthesizer"},
    {"libjack.so.0", "fluidsynth's JACK output"},
    {"libreadline.so.8", "fluidsynth's shell (GPL-3, which the tar archive would have to carry)"},
    {"libdb-5.3.so", "libinstpatch, the sound fonts' reader fluidsynth links"},
    {"libinstpatch-1.0.so.2", "fluidsynth's sound fonts' reader"},
    {"libmodplug.so.1", "SDL_mixer's tracker modules"},
    {"libopusfile.so.0", "SDL_mixer's Opus reader"},
    {"libgomp.so.1", "fluidsynth's threads"},
};

TEST(LoadedLibraries, ThePlayerAndTheToolsLoadNoReaderOfAFormatTheContentNeverHolds)
{
    for (const char* program : {"storyplayer", "storytool"}) {
        std::set<std::string> loaded = LoadedLibraries(program);
        ASSERT_TRUE(loaded.contains("libSDL2-2.0.so.0")) << program << ": ldd listed no libraries";
        for (const UnusedLibrary& library : kUnused)
            EXPECT_FALSE(loaded.contains(library.soname)) << program << " loads " << library.soname << " (" << library.why << ")";
    }
}

} // namespace
