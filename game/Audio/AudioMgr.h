#pragma once

// The music and sound player: background music with fades and one-shot sound effects.

#include "game/SingletonBase.h"

class AudioMgr : public SingletonBase<AudioMgr> {};
