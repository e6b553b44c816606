# Warnings and sanitizers for our own targets. Presets switch them on; the
# targets only say "this is our code".
set(STORYPLAYER_WARNINGS_AS_ERRORS OFF CACHE BOOL "Treat warnings of our own code as errors")
set(STORYPLAYER_SANITIZE "" CACHE STRING "Sanitizers for our own code, e.g. address,undefined")

function(storyplayer_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  # g++ 12 reports overlapping copies inside std::string when optimising, where there are none
  # (its bug 105329); the warning stays on for every other compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(STORYPLAYER_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(STORYPLAYER_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=${STORYPLAYER_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PUBLIC -fsanitize=${STORYPLAYER_SANITIZE})
  endif()
endfunction()
