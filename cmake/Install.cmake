# Installing and packaging. The programs go to bin/ and their data to share/halcyra/,
# the folder they look for beside themselves when started from elsewhere.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/shader ${CMAKE_SOURCE_DIR}/resources DESTINATION share/halcyra)
# What a desktop needs to list the demo in its application menu, and the notices.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/halcyra.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/halcyra.png DESTINATION share/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/copyright DESTINATION share/doc/halcyra)

set(CPACK_PACKAGE_NAME halcyra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time 3D demonstration program in OpenGL 3.3")
set(CPACK_PACKAGE_CONTACT "Halcyra developers <halcyra@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The run-time libraries the programs link against, named by their Debian 12 packages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libgcc-s1, libgl1, libglfw3 (>= 3.3), libglew2.2, libassimp5, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libstb0")
include(CPack)
