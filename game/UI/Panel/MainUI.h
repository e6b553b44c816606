#pragma once

// The dialogue screen: the dialogue box with its typewriter, the presentations of the kinds of
// line, auto-play and the ways to the history.

#include "game/SingletonBase.h"

class MainUI : public SingletonBase<MainUI> {};
