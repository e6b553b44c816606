// The story table as an author might break it: any bytes either read as a table or give one
// short message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "game/TableReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto table = TableReader::ReadTableRoot(text, "Story/Story.json");
    if (!table)
        fuzz::CheckMessage(table.ErrorMessage());
    return 0;
}
