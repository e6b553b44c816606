# What a player installs: the programs and the content (installed by their own folders' rules),
# and with STORYPLAYER_PACKAGE the desktop's files around them: the launcher, the icon, the
# metainfo, the manual pages, the fonts the game carries, and CPack's Debian package and tar
# archive. The tar archive runs from wherever it is unpacked: the programs find the content at
# ../share/storyplayer/data beside themselves, as they do in /usr, and the libraries at ../lib
# (cmake/StageArchive.cmake).

option(STORYPLAYER_PACKAGE "Build the launcher, manual pages and carried fonts, and set up CPack" OFF)
set(STORYPLAYER_HOMEPAGE "https://storyplayer.invalid" CACHE STRING "The game's home page, where its screenshots are published")
set(STORYPLAYER_MAINTAINER "storyplayer authors <authors@storyplayer.invalid>" CACHE STRING "The packages' maintainer")

if(NOT STORYPLAYER_PACKAGE)
  return()
endif()

find_program(PANDOC pandoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(STORYPLAYER_PYTHON /usr/bin/python3)   # Debian's, whose modules python3-fonttools installs
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${staged}/man ${staged}/fonts)

# The fonts: per-language subsets of the installed Noto Sans CJK faces, remade when the tables change.
set(tables ${PROJECT_SOURCE_DIR}/data/_Project/Resources/Story/Story.json
           ${PROJECT_SOURCE_DIR}/data/_Project/Resources/Story/Multilingualism.json)
set(fonts ${staged}/fonts/zh-cn.otf ${staged}/fonts/zh-tw.otf ${staged}/fonts/ja.otf)
add_custom_command(OUTPUT ${fonts}
  COMMAND ${STORYPLAYER_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_font_subsets.py ${staged}/fonts
          --resources ${PROJECT_SOURCE_DIR}/data/_Project/Resources
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_font_subsets.py ${tables} ${STORYPLAYER_TEXT_SOURCES}
  COMMENT "Cutting the CJK fonts down to the characters of the tables"
  VERBATIM)

# The manual pages, from their Markdown sources.
set(manuals)
foreach(page storyplayer.6 storytool.1)
  configure_file(${packaging}/man/${page}.md ${staged}/man/${page}.md @ONLY)
  add_custom_command(OUTPUT ${staged}/man/${page}.gz
    COMMAND ${PANDOC} --standalone --from markdown --to man ${staged}/man/${page}.md --output ${staged}/man/${page}
    COMMAND ${GZIP} --best --no-name --force ${staged}/man/${page}
    DEPENDS ${packaging}/man/${page}.md
    VERBATIM)
  list(APPEND manuals ${staged}/man/${page}.gz)
endforeach()

set(STORYPLAYER_LAUNCHER_EXEC ${CMAKE_INSTALL_PREFIX}/${STORYPLAYER_INSTALL_GAMESDIR}/storyplayer)
configure_file(${packaging}/storyplayer.desktop.in ${staged}/${STORYPLAYER_APP_ID}.desktop @ONLY)
# The tar archive's launcher is written when the player installs it (install-launcher.sh), with
# the program where the archive was unpacked in place of @EXEC@.
set(STORYPLAYER_LAUNCHER_EXEC "@EXEC@")
configure_file(${packaging}/storyplayer.desktop.in ${staged}/archive/${STORYPLAYER_APP_ID}.desktop.in @ONLY)
foreach(script install-launcher.sh remove-launcher.sh)
  configure_file(${packaging}/archive/${script}.in ${staged}/archive/${script} @ONLY)
endforeach()
configure_file(${packaging}/storyplayer.metainfo.xml.in ${staged}/${STORYPLAYER_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/changelog.in ${staged}/changelog @ONLY)
add_custom_command(OUTPUT ${staged}/changelog.gz
  COMMAND ${GZIP} --best --no-name --stdout ${staged}/changelog > ${staged}/changelog.gz
  DEPENDS ${packaging}/changelog.in
  VERBATIM)

# The metainfo's screenshots, taken from the game itself in English, to be published at
# STORYPLAYER_HOMEPAGE/screenshots; they land beside the packages.
set(screenshots ${PROJECT_SOURCE_DIR}/build/package/screenshots)
add_custom_command(OUTPUT ${screenshots}/title.png ${screenshots}/story.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${screenshots} ${staged}/screenshot-saves
  COMMAND ${CMAKE_COMMAND} -E env LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8
          $<TARGET_FILE:storyplayer> --data ${PROJECT_SOURCE_DIR}/data --headless --frames 120
          --save-dir ${staged}/screenshot-saves --log ${staged}/screenshot-title.log --screenshot ${screenshots}/title.png
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staged}/screenshot-saves
  COMMAND ${CMAKE_COMMAND} -E env LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8
          $<TARGET_FILE:storyplayer> --data ${PROJECT_SOURCE_DIR}/data --headless --frames 2100
          --replay ${packaging}/screenshots/story.replay
          --save-dir ${staged}/screenshot-saves --log ${staged}/screenshot-story.log --screenshot ${screenshots}/story.png
  DEPENDS storyplayer ${packaging}/screenshots/story.replay
  COMMENT "Taking the metainfo's screenshots"
  VERBATIM)

add_custom_target(package_files ALL DEPENDS ${fonts} ${manuals} ${staged}/changelog.gz
                                            ${screenshots}/title.png ${screenshots}/story.png)

install(FILES ${fonts} DESTINATION ${CMAKE_INSTALL_DATADIR}/storyplayer/data/fonts)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${staged}/${STORYPLAYER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${staged}/${STORYPLAYER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${staged}/man/storyplayer.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/man/storytool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/storyplayer)

set(CPACK_PACKAGE_NAME storyplayer)
set(CPACK_PACKAGE_VENDOR "storyplayer authors")
set(CPACK_PACKAGE_CONTACT "${STORYPLAYER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "illustrated story game of cards on a table")
set(CPACK_PACKAGE_DESCRIPTION
  "An illustrated story game in four languages (Simplified Chinese, Traditional
Chinese, English, Japanese). Cards of characters and places enter and leave a
table while the lines of the story are typed into a dialogue box, with music,
sound, day and night light, a history of the lines, story and chapter
selection, settings and saved progress. The storytool program holds the story
authors' tools.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/package)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_FILE_NAME storyplayer-${PROJECT_VERSION}-linux-x86_64)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${STORYPLAYER_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Reading aloud speaks through the desktop's speech service; without it the game plays silently.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher, speech-dispatcher-espeak-ng")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The Debian package takes its libraries from Debian; the tar archive carries those that are not
# the base system's, and the launcher's scripts (cmake/StageArchive.cmake, for the tar only).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackPerGenerator.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "\
if(CPACK_GENERATOR STREQUAL \"TGZ\")
  set(CPACK_PRE_BUILD_SCRIPTS \"${PROJECT_SOURCE_DIR}/cmake/StageArchive.cmake\")
endif()
")
set(CPACK_STORYPLAYER_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_STORYPLAYER_STAGED_DIR ${staged})
set(CPACK_STORYPLAYER_APP_ID ${STORYPLAYER_APP_ID})
set(CPACK_STORYPLAYER_PROGRAMS ${STORYPLAYER_INSTALL_GAMESDIR}/storyplayer ${CMAKE_INSTALL_BINDIR}/storytool)
include(CPack)
