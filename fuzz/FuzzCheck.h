#pragma once

// What every target checks of an input it was given: a rejected input comes with a message a
// person can read, and no message grows with the input (a garbage table of megabytes must not
// give a message of megabytes).

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

constexpr size_t kLongestMessage = 4096;

inline void CheckMessage(const std::string& message)
{
    if (message.empty()) {
        std::fprintf(stderr, "an input was refused without a message\n");
        std::abort();
    }
    if (message.size() > kLongestMessage) {
        std::fprintf(stderr, "a message of %zu bytes: %.200s...\n", message.size(), message.c_str());
        std::abort();
    }
}

} // namespace fuzz
