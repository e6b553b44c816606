// The programs' outermost edge. Memory cannot be made to run out under the sanitizers the suite
// runs with (their allocator ends the process instead of throwing), so the edge is driven here by
// a body that throws what operator new throws; the package's tests run the released programs
// into a real limit.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "apps/common/OutOfMemory.h"

namespace {

int RunsOutOfMemory(int, char**)
{
    throw std::bad_alloc();
}

int FindsFaults(int, char**)
{
    return 1;
}

TEST(ProgramEdge, MemoryRunningOutIsOneLineAndTheStatusOfBadInput)
{
    testing::internal::CaptureStderr();
    int status = apps::RunReportingOutOfMemory("storytool", &RunsOutOfMemory, 0, nullptr);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(errors, "storytool: out of memory: the content or an input file needs more memory than this machine gives the "
                      "program\n");
}

TEST(ProgramEdge, ABodyThatEndsGivesItsOwnStatusAndNoLine)
{
    testing::internal::CaptureStderr();
    int status = apps::RunReportingOutOfMemory("storyplayer", &FindsFaults, 0, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 1);
}

} // namespace
