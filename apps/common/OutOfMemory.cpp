#include "apps/common/OutOfMemory.h"

#include <cstdio>
#include <new>

namespace apps {

int RunReportingOutOfMemory(const char* programName, int (*body)(int, char**), int argc, char** argv)
{
    try {
        return body(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(programName, stderr);
        std::fputs(": out of memory: the content or an input file needs more memory than this machine gives the program\n", stderr);
        return kExitOutOfMemory;
    }
}

} // namespace apps
