#pragma once

// The outermost edge of a program. Every read of outside input is bounded, but the bounds are
// sized for a machine with memory to spare; on one without, memory running out anywhere below
// this edge ends in one line on stderr and the status of bad input, never in an abort.

namespace apps {

inline constexpr int kExitOutOfMemory = 2;

// body(argc, argv), or kExitOutOfMemory after "<programName>: out of memory: ..." when it threw
// std::bad_alloc. The line is written without allocating, since memory is what ran out.
int RunReportingOutOfMemory(const char* programName, int (*body)(int, char**), int argc, char** argv);

} // namespace apps
