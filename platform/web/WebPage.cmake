# The browser build of storyplayer, laid out as one static folder (STORYPLAYER_WEB_OUTPUT): the
# page and its script, icons, manifest and service worker from platform/web/, the module
# (storyplayer.js and .wasm), its data (storyplayer.data: the title's content) and fonts/ (one subset per
# language, each language drawn in its own as on the desktop, and fonts/title/ with each cut down
# to what the title shows), each file with its gzipped copy
# beside it (FILE.gz, FILE.br) for the host to send; packs/ holds the stories' pictures and music,
# which the page fetches after the title.
set(STORYPLAYER_WEB_OUTPUT ${PROJECT_SOURCE_DIR}/build-web CACHE PATH "The folder the page is served from")
set(page_source ${PROJECT_SOURCE_DIR}/platform/web)
set(content ${PROJECT_SOURCE_DIR}/data)
set(font_subsets ${CMAKE_BINARY_DIR}/font-subsets)
set(staged_content ${CMAKE_BINARY_DIR}/content/Resources)
set(title_content ${CMAKE_BINARY_DIR}/title-content/Resources)

find_program(STORYPLAYER_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_custom_command(
  OUTPUT ${font_subsets}/zh-cn.otf ${font_subsets}/zh-tw.otf ${font_subsets}/ja.otf
         ${font_subsets}/title/zh-cn.otf ${font_subsets}/title/zh-tw.otf ${font_subsets}/title/ja.otf
  COMMAND ${STORYPLAYER_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_font_subsets.py ${font_subsets} --for-page --title
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_font_subsets.py
          ${content}/_Project/Resources/Story/Story.json
          ${content}/_Project/Resources/Story/Multilingualism.json ${STORYPLAYER_TEXT_SOURCES}
  COMMENT "Making the font subsets of the page"
  VERBATIM)
add_custom_target(web_font_subsets DEPENDS ${font_subsets}/zh-cn.otf ${font_subsets}/zh-tw.otf ${font_subsets}/ja.otf
                                           ${font_subsets}/title/zh-cn.otf ${font_subsets}/title/zh-tw.otf ${font_subsets}/title/ja.otf)
add_dependencies(storyplayer web_font_subsets)

# The content as the page sends it: the same pictures, smaller (see stage_content.py).
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${content}/_Project/Resources/*)
# Then split: the title's part is the module's data, the stories' parts are packs the page
# fetches after the title (see split_content.py).
add_custom_command(
  OUTPUT ${staged_content}/Story/Story.json ${title_content}/Story/Story.json
  COMMAND ${STORYPLAYER_PYTHON} ${page_source}/stage_content.py ${content}/_Project/Resources ${staged_content}
  COMMAND ${STORYPLAYER_PYTHON} ${page_source}/split_content.py ${staged_content} ${title_content} ${STORYPLAYER_WEB_OUTPUT}
  DEPENDS ${page_source}/stage_content.py ${page_source}/split_content.py ${content_files}
  COMMENT "Staging the content of the page"
  VERBATIM)
add_custom_target(web_content DEPENDS ${title_content}/Story/Story.json)
add_dependencies(storyplayer web_content)

set_target_properties(storyplayer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STORYPLAYER_WEB_OUTPUT} SUFFIX ".js")
set_property(TARGET storyplayer APPEND PROPERTY LINK_DEPENDS ${title_content}/Story/Story.json)
# From a file: the names begin with "$", which no quoting carries through CMake, Ninja and the shell.
set(library_functions ${CMAKE_BINARY_DIR}/library-functions.json)
file(WRITE ${library_functions} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(storyplayer PRIVATE
  # The link's own optimisation for size (wasm-opt -Oz): 1 % of the module gzipped, as much as
  # emmalloc in place of dlmalloc (0.3 %), which would slow the frames' many small allocations.
  -Oz
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sMINIFY_HTML=0
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sMODULARIZE=0
  # SDL's audio resumes the page's AudioContext at the first gesture through these; without
  # them the page throws when the sound opens.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_functions}
  -sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\"]
  -lidbfs.js
  # SHELL: keeps each flag with its value; CMake would fold the repeated flags into one.
  "SHELL:--preload-file ${title_content}@/data/_Project/Resources")

# The page's own files go beside the module as they are.
file(GLOB page_files CONFIGURE_DEPENDS ${page_source}/*.html ${page_source}/*.js ${page_source}/*.css
                                      ${page_source}/*.webmanifest ${page_source}/*.png)
# They are copied (and stamped) after the link, so a change to any of them links again.
set_property(TARGET storyplayer APPEND PROPERTY LINK_DEPENDS ${page_files} ${page_source}/stamp_page.py
                                                          ${page_source}/precompress.py)
add_custom_command(TARGET storyplayer POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${STORYPLAYER_WEB_OUTPUT}/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STORYPLAYER_WEB_OUTPUT}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font_subsets}/zh-cn.otf ${font_subsets}/zh-tw.otf
          ${font_subsets}/ja.otf ${STORYPLAYER_WEB_OUTPUT}/fonts/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STORYPLAYER_WEB_OUTPUT}/fonts/title
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font_subsets}/title/zh-cn.otf ${font_subsets}/title/zh-tw.otf
          ${font_subsets}/title/ja.otf ${STORYPLAYER_WEB_OUTPUT}/fonts/title/
  COMMAND ${STORYPLAYER_PYTHON} ${page_source}/stamp_page.py ${STORYPLAYER_WEB_OUTPUT}
  COMMAND ${STORYPLAYER_PYTHON} ${page_source}/precompress.py ${STORYPLAYER_WEB_OUTPUT}
  VERBATIM)
