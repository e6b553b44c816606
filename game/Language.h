#pragma once

// One row of the multilingual table: a text in the four languages of the game.

#include <string>

struct Language {
    int id = 0;
    std::string SimChinese;
    std::string TraChinese;
    std::string English;
    std::string Japanese;
};
