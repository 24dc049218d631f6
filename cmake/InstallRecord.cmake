# What the last install wrote, kept where cpack does not write (it overwrites
# install_manifest.txt with the package's own paths), one path a line, so that
# "cmake --build build --target uninstall" removes exactly that, whatever the prefix.
set(HALCYRA_INSTALL_RECORD ${CMAKE_BINARY_DIR}/halcyra-installed.txt)
install(CODE "
  if(NOT \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" MATCHES \"/_CPack_Packages/\")
    string(REPLACE \";\" \"\\n\" HALCYRA_FILES \"\${CMAKE_INSTALL_MANIFEST_FILES}\")
    file(WRITE \"${HALCYRA_INSTALL_RECORD}\" \"\${HALCYRA_FILES}\\n\")
  endif()" ALL_COMPONENTS)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${HALCYRA_INSTALL_RECORD} -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)
