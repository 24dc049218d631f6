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
# The package's long description: what the demo shows and what comes with it.
set(CPACK_PACKAGE_DESCRIPTION "Halcyra shows a space scene: the earth, the moon, the sun, an astronaut
whose visor mirrors its surroundings, a space capsule and a star sky box, through a
scripted 80-second camera flight with music, or in a free mode steered with the
keyboard and the mouse. Every frame uses shadow mapping, parallax mapping, a dynamic
environment cube map and a post-processing chain of bloom and sun and lens flares;
function keys switch each effect and open an overlay with the frame's timings.
The package holds the program in builds for several screen sizes, the capture tool
that writes chosen frames as PNG images or the flight as a video with its music, the
benchmark and the soak, and the generated art and shaders they read from
/usr/share/halcyra.")
set(CPACK_PACKAGE_CONTACT "Halcyra developers <halcyra@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The run-time libraries the programs link against, named by their Debian 12 packages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libgcc-s1, libgl1, libglfw3 (>= 3.3), libglew2.2, libassimp5, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libstb0, libavcodec59, libavformat59, libavutil57, libswscale6, libsndfile1, libx11-6")
include(CPack)
