#pragma once

// The translation assistant: sends a story's Chinese source text to the DeepSeek
// chat-completions service and writes the English answer into a text file for the authors.

#include "game/SingletonBase.h"

class DeepSeekChat : public SingletonBase<DeepSeekChat> {};
