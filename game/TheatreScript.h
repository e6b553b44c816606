#pragma once

// What the stage's two source files share: the content's vocabulary (the words of the story
// table that direct the stage, the card kinds) and access to the story being played. Not part of
// TheatreMgr's interface.

#include <string>
#include <string_view>
#include <vector>

#include "game/ContentKinds.h"
#include "game/ContentRecords.h"
#include "game/DataPool.h"
#include "game/Recorder.h"
#include "runtime/text/Excerpt.h"

namespace theatre {

using namespace content;

// The lines of the selected story; empty while none is selected.
inline const std::vector<Story>& CurrentLines()
{
    return *DataPool::I->currentStories;
}

inline bool IsRoleName(std::string_view name)
{
    return DataPool::I->IsRoleCard(name);
}

inline bool IsPlaceName(std::string_view name)
{
    return DataPool::I->IsPlaceCard(name);
}

// A name as an error line quotes it: its start, when a table holds a name of any length.
inline std::string Quoted(std::string_view text)
{
    return "\"" + rt::Excerpt(text) + "\"";
}

} // namespace theatre
