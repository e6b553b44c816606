/*
 * Loads the play screen's layout into a temporary scene and reads back which interface texts it
 * shows and which pictures it asks for. Both lists come back sorted and without duplicates.
 */
#include "authoring/PlayScreenTexts.h"

#include <algorithm>

#include "game/Layout/PlayScreen.h"
#include "game/UI/MultilingualismText.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"

std::vector<int> InterfaceIdsOfPlayScreen(const std::filesystem::path& resourceRoot, rt::Log& log)
{
    return ReadPlayScreen(resourceRoot, log).interfaceIds;
}

PlayScreenContent ReadPlayScreen(const std::filesystem::path& resourceRoot, rt::Log& log)
{
    rt::Resources resources(resourceRoot, log);
    PlayScreenContent content;
    // The callback must be in place before the scene loads, or requests made during loading would
    // be missed.
    resources.WhenPictureAsked([&content](std::string_view path) { content.pictures.emplace_back(path); });
    // The registry reads the progress record while the screen is built; a store in memory keeps
    // the author's saved game out of it.
    rt::MemoryKeyValueStore store;
    // The scene is declared after the services it points to, so it is destroyed before them.
    rt::Scene scene(rt::Services{&log, &resources, &store, nullptr, nullptr});
    scene.Load(PlayScreenLayout());

    std::vector<int>& ids = content.interfaceIds;
    for (const MultilingualismText* text : scene.FindAll<MultilingualismText>(/*includeHidden=*/true))
        ids.push_back(text->id);
    std::sort(ids.begin(), ids.end());
    // unique drops only neighbouring duplicates, hence the sort first: 7, 3, 7 becomes 3, 7, 7 and
    // then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::sort(content.pictures.begin(), content.pictures.end());
    content.pictures.erase(std::unique(content.pictures.begin(), content.pictures.end()), content.pictures.end());
    return content;
}
