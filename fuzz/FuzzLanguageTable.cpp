// The multilingual table as a translator's tool might leave it: a table or one short message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "game/TableReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto table = TableReader::ReadMultilingualismRoot(text, "Story/Multilingualism.json");
    if (!table)
        fuzz::CheckMessage(table.ErrorMessage());
    return 0;
}
