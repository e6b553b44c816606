// Input scripts for --replay: a script or one short message naming the line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "runtime/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto script = rt::ParseInputScript(text, "replay.txt");
    if (!script)
        fuzz::CheckMessage(script.ErrorMessage());
    return 0;
}
