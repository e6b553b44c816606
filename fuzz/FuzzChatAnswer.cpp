// The translation service's answer, as storytool translate reads it: choices with the text, or
// one short message saying why there is none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "game/Tool/DeepSeekChat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    auto answer = DeepSeekChat::ReadAnswer(text);
    if (!answer) {
        fuzz::CheckMessage(answer.ErrorMessage());
        return 0;
    }
    // An answer that reads has a first choice: the translation comes from there.
    if (answer.Value().choices.empty())
        std::abort();
    return 0;
}
