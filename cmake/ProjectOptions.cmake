# Warnings and sanitizers for our own targets. Presets switch them on; the
# targets only say "this is our code".
set(STORYPLAYER_WARNINGS_AS_ERRORS OFF CACHE BOOL "Treat warnings of our own code as errors")
set(STORYPLAYER_SANITIZE "" CACHE STRING "Sanitizers for our own code, e.g. address,undefined")

function(storyplayer_target target)
  # Only g++ narrows shadowing to locals; clang (the fuzz build) would warn about the option itself.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor)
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

# A library's include path holds its own folder and nothing else: the folder is linked into a
# directory of its own under the build tree, so `#include "runtime/Scene.h"` keeps working while
# a header of another layer cannot be reached unless the target links that layer.
function(storyplayer_include_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The code that writes texts of its own onto the screen: the carried fonts hold its characters
# too (tools/make_font_subsets.py), so they are cut again when it changes.
file(GLOB_RECURSE STORYPLAYER_TEXT_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
  ${PROJECT_SOURCE_DIR}/runtime/*.cpp ${PROJECT_SOURCE_DIR}/runtime/*.h)
