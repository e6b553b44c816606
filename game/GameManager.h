#pragma once

// The start-up object of the play screen. Created, it registers itself and sets the frame rate;
// started, it reads the story table and the multilingual table, lets the language manager choose
// the language and opens the title screen, in that order. Before that it checks, once, that the
// play screen holds every manager the game reaches through its I; the rest of the game relies on
// them without asking. A missing manager, or a table that cannot be read, stops start-up there:
// one error line, and the platform is told that the game cannot go on (the program ends with
// exit status 2 and the message).

#include <string>

#include "runtime/Behaviour.h"

class TableReader;

class GameManager : public rt::Behaviour {
public:
    static inline GameManager* I = nullptr;

    // The table reader of the same screen; given by the layout, never set by code.
    TableReader* tableReader = nullptr;

    static constexpr int kFrameRate = 60;

protected:
    // Becomes the instance and sets the screen's frame rate.
    void CreationStep() override;
    // The start-up: checks that every manager is there, reads both tables, chooses the language
    // and shows the title; a fault stops it with one message (StopStartUp).
    void StartStep() override;
    void DestructionStep() override;

private:
    // The names of the managers the play screen lacks, separated by commas; "" when none.
    static std::string MissingManagers();
    // Logs message as an error and hands it to the platform as the reason start-up failed.
    void StopStartUp(const std::string& message);
};
