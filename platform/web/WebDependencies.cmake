# The browser build's libraries: the C ones come from the prefix that
# platform/web/build_libraries.sh fills (WebAssembly builds of Debian's sources), the header-only
# ones straight from the host's Debian packages. Each gets the target name that find_package gives
# on the desktop, so the libraries' own CMakeLists do not change.
set(STORYPLAYER_WEB_PREFIX "" CACHE PATH "The prefix that platform/web/build_libraries.sh printed")
if(NOT STORYPLAYER_WEB_PREFIX OR NOT EXISTS "${STORYPLAYER_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "STORYPLAYER_WEB_PREFIX must name a finished prefix of platform/web/build_libraries.sh; "
                      "`make web` builds one")
endif()

# Only the header folders the code includes, so the host's C library headers never mix in.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(folder nlohmann spdlog fmt CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: `make deps` installs its Debian package")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
endforeach()

function(storyplayer_header_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${host_headers})
endfunction()
storyplayer_header_library(nlohmann_json::nlohmann_json)
storyplayer_header_library(CLI11::CLI11)
storyplayer_header_library(spdlog::spdlog)
# Debian's spdlog is configured for the separate fmt library; both are used as headers only.
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

# By path: a bare -lSDL2_mixer would make emscripten reach for its port, which downloads.
function(storyplayer_prefix_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${STORYPLAYER_WEB_PREFIX}/lib/${file})
  target_include_directories(${target} SYSTEM INTERFACE ${STORYPLAYER_WEB_PREFIX}/include
                                                         ${STORYPLAYER_WEB_PREFIX}/include/SDL2)
  if(ARGN)
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()
storyplayer_prefix_library(SQLite::SQLite3 libsqlite3.a)
storyplayer_prefix_library(SDL2::SDL2 libSDL2.a)
storyplayer_prefix_library(web::freetype libfreetype.a)
storyplayer_prefix_library(web::harfbuzz libharfbuzz.a web::freetype)
target_include_directories(web::harfbuzz SYSTEM INTERFACE ${STORYPLAYER_WEB_PREFIX}/include/harfbuzz)
storyplayer_prefix_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 web::harfbuzz web::freetype)
storyplayer_prefix_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
storyplayer_prefix_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)

# emscripten turns C++ exceptions off unless asked; the code the page runs throws and catches them
# (the tables' reader, the store, CLI11).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Two gaps of this emscripten's libc++ (see the headers in platform/web/compat/).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/compat)
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/compat/floating_from_chars.h")
# Our warning flags are g++'s; clang names this one differently.
add_compile_options(-Wno-unknown-warning-option)
