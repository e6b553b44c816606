#pragma once

// The player's progress. stotyIndex, chapterIndex and storyProcess are saved in the key-value
// store; dialogueIndex only says where the story on screen stands and starts at 0 every launch.
// The names here are kept as they are, misspellings included: doc/contract.md says why.
struct Recorder {
    int dialogueIndex = 0;   // position of the line being played in DataPool::currentStories
    int stotyIndex = 0;      // the current story, from 0: the story number minus 1
    int chapterIndex = 0;    // the chapter at which the current story is entered or resumed
    int storyProcess = 0;    // how many story endings have advanced the player to the next story
};
