# Run by CPack for the tar archive alone, in the folder it is about to pack (the Debian package
# is made from its own staging folder and keeps Debian's libraries as dependencies). Makes the
# archive run where it is unpacked, on a desktop with only the base libraries
# (packaging/archive/base-libraries.txt), and lets the player add its launcher to the menu.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(source ${CPACK_STORYPLAYER_SOURCE_DIR})

execute_process(
  COMMAND /usr/bin/python3 ${source}/tools/bundle_libraries.py ${root}
          --base ${source}/packaging/archive/base-libraries.txt ${CPACK_STORYPLAYER_PROGRAMS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The tar archive's libraries could not be gathered (above: why)")
endif()

# The launcher installed for the Debian package starts /usr/games/storyplayer; the archive's is
# written by install-launcher.sh from this template, with the program where it was unpacked.
file(REMOVE_RECURSE ${root}/share/applications)
file(COPY ${CPACK_STORYPLAYER_STAGED_DIR}/archive/${CPACK_STORYPLAYER_APP_ID}.desktop.in
     DESTINATION ${root}/share/storyplayer)
file(COPY ${CPACK_STORYPLAYER_STAGED_DIR}/archive/install-launcher.sh ${CPACK_STORYPLAYER_STAGED_DIR}/archive/remove-launcher.sh
     DESTINATION ${root}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
