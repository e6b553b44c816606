#include "platform/sdl/web/BrowserStoryContent.h"

#include <emscripten.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "runtime/Resources.h"

// The page's side: platform/web/page.js, Module.storyplayerContent.
EM_JS(int, PageLaterFilesSize, (), {
    const content = Module.storyplayerContent;
    return content ? lengthBytesUTF8(content.laterFiles()) + 1 : 1;
});
EM_JS(void, PageLaterFiles, (char* buffer, int size), {
    const content = Module.storyplayerContent;
    stringToUTF8(content ? content.laterFiles() : "", buffer, size);
});
EM_JS(int, PageIsStoryHere, (int storyNumber), {
    const content = Module.storyplayerContent;
    return !content || content.isHere(storyNumber) ? 1 : 0;
});
EM_JS(void, PageWaitForStory, (int storyNumber), {
    if (Module.storyplayerContent)
        Module.storyplayerContent.wait(storyNumber);
});

namespace sdl::web {

namespace {

std::function<void()> g_facesReplaced;

// One file a line: its path under the resource root, a tab, its width and height (0 for a clip).
std::vector<rt::Resources::LaterFile> LaterFiles()
{
    std::string text(static_cast<size_t>(PageLaterFilesSize()), '\0');
    PageLaterFiles(text.data(), static_cast<int>(text.size()));
    text.resize(text.find('\0'));
    std::vector<rt::Resources::LaterFile> files;
    std::istringstream lines(text);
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
    content.isHere = [](int storyNumber) { return PageIsStoryHere(storyNumber) != 0; };
    content.wait = [](int storyNumber) { PageWaitForStory(storyNumber); };
    platform.SetStoryContent(std::move(content));
}

void WhenFacesReplaced(std::function<void()> replaced)
{
    g_facesReplaced = std::move(replaced);
}

} // namespace sdl::web

extern "C" void storyplayer_wake();

// The page calls this when it has written a whole face over the title's one.
extern "C" EMSCRIPTEN_KEEPALIVE void storyplayer_faces_replaced()
{
    if (sdl::web::g_facesReplaced) {
        sdl::web::g_facesReplaced();
        storyplayer_wake();
    }
}
