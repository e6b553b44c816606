#pragma once

// The registry's content records, one per row of the story table. They are made once while the
// table is loaded, owned by DataPool for the life of the program and never copied afterwards:
// every list that shows a story shares the same Story records.

#include <memory>
#include <string>

#include "runtime/Resources.h"

// A character; its card enters and leaves the table.
struct RoleData {
    int id = 0;
    std::string name;
    std::shared_ptr<const rt::Image> icon;   // none when the picture is missing
    std::string info;
};

// A location; its card stands on the table like a role's.
struct PlaceData {
    int id = 0;
    std::string name;
    std::shared_ptr<const rt::Image> icon;
    std::string info;
};

// An emote icon shown beside a speaker.
struct EmojiData {
    int id = 0;
    std::string name;
    std::shared_ptr<const rt::Image> icon;
    std::string info;
};

// A piece of music; story lines name it by its abbreviation.
struct BGM {
    int id = 0;
    std::string abbreviation;
    std::string name;
    std::shared_ptr<const rt::AudioClip> bgm;   // none when the clip is missing
    std::string info;
};

// A sound effect; story lines name it by its abbreviation.
struct Sound {
    int id = 0;
    std::string abbreviation;
    std::string name;
    std::shared_ptr<const rt::AudioClip> sound;
    std::string info;
};

// One line of a story script, addressed by its position in its story (from 0), never by id.
struct Story {
    int id = 0;
    std::string bgm;
    std::string sound;
    std::string name;
    std::string action;
    std::string emotion;
    std::string info;
    std::string para;
};
