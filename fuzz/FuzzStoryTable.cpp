// The story table as an author might break it: any bytes either read as a table or give short
// messages, each at a place inside the text; the game's one message is the lint's first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "game/TableReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto table = TableReader::ReadTableRoot(text, "Story/Story.json");
    if (!table)
        fuzz::CheckMessage(table.ErrorMessage());

    auto reading = TableReader::ReadStoryTable(text, "Story/Story.json");
    if (reading.table.has_value() != reading.faults.empty() || table.IsOk() != reading.table.has_value() ||
        (!table && reading.faults.front() != table.ErrorMessage())) {
        std::fprintf(stderr, "the game and the lint read the table differently\n");
        std::abort();
    }
    for (const std::string& fault : reading.faults)
        fuzz::CheckMessage(fault);
    if (auto fault = table_json::FindSyntaxFault(text); fault && fault->offset > text.size()) {
        std::fprintf(stderr, "a syntax fault at byte %zu of %zu\n", fault->offset, text.size());
        std::abort();
    }
    return 0;
}
