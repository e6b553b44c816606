#pragma once

// Starting play at any line of any story, as an author does to see a change at once. The story
// is entered as the story selection enters it, through the begin transition, and played from its
// first line up to the asked one, all at simulated time, clicking each line on as soon as it is
// released, so that the cards on the table, the light, the music and the black screen's title
// stand as a player who got there would find them.

#include "runtime/Result.h"

namespace rt {
class Scene;
}

// Counted from 1 as authors count them: story 1 to 4, the chapters of the story in their order,
// and the lines of the chapter, its heading row being line 1.
struct StoryPlace {
    int story = 1;
    int chapter = 1;
    int line = 1;
};

// The position of the place's row in its story, or why there is none (naming what exists).
// Needs the content loaded: call after the play screen's first frame.
rt::Result<int> StoryRowOf(const StoryPlace& place);

// Plays the scene's play screen, just started, up to the place and leaves the line there being
// typed. The scene's frames are stepped here; the caller draws none of them.
rt::Status WarpTo(rt::Scene& scene, const StoryPlace& place);
