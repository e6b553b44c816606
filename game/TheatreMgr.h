#pragma once

// The stage: plays the current story line by line, keeps the cards on the table, drives the
// stage light and the cues of each line, and builds the history record.

#include "runtime/Behaviour.h"

class TheatreMgr : public rt::Behaviour {
public:
    static inline TheatreMgr* I = nullptr;

protected:
    void CreationStep() override;
    void DestructionStep() override;
};
