#include "platform/sdl/web/BrowserStoryContent.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "runtime/Resources.h"

namespace sdl::web {

namespace {

// One file a line: its path under the resource root, a tab, its width and height (0 for a clip).
std::vector<rt::Resources::LaterFile> LaterFiles()
{
    char* text = static_cast<char*>(EM_ASM_PTR({
        const content = Module.storyplayerContent;
        return stringToNewUTF8(content ? content.laterFiles() : '');
    }));
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    std::vector<rt::Resources::LaterFile> files;
    std::istringstream lines(text ? text : "");
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        rt::Resources::LaterFile file;
        if (std::getline(fields, file.path, '\t') && fields >> file.width >> file.height)
            files.push_back(std::move(file));
    }
    return files;
}

} // namespace

void UseStoryContentOfThePage(rt::Resources& resources, rt::Platform& platform)
{
    resources.ExpectLater(LaterFiles());
    rt::Platform::StoryContent content;
    content.isHere = [](int storyNumber) {
        return EM_ASM_INT({
            const content = Module.storyplayerContent;
            return !content || content.isHere($0) ? 1 : 0;
        }, storyNumber) != 0;
    };
    content.wait = [](int storyNumber) {
        EM_ASM({
            if (Module.storyplayerContent)
                Module.storyplayerContent.wait($0);
        }, storyNumber);
    };
    platform.SetStoryContent(std::move(content));
}

} // namespace sdl::web
