#pragma once

// Marks the story's part of the play screen; it has no behaviour of its own.

#include "runtime/Behaviour.h"

class StoryMgr : public rt::Behaviour {};
