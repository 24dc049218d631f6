# Installing and packaging. The programs go to bin/ and their data to share/halcyra/,
# the folder they look for beside themselves when started from elsewhere. Two
# components, two Debian packages: "programs" (halcyra, built for one architecture)
# and "data" (halcyra-data: the art and the shaders, the same on every architecture).
set(HALCYRA_PROGRAMS halcyra halcyra-1024x768 halcyra-1280x1024 halcyra-1920x1080 halcyra-800x600
  halcyra-classic-800x600 halcyra-classic-1920x1080 halcyra-capture halcyra-capture-800x600
  halcyra-capture-5120x3200 halcyra-bench halcyra-soak)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/shader ${CMAKE_SOURCE_DIR}/resources
  DESTINATION ${CMAKE_INSTALL_DATADIR}/halcyra COMPONENT data)
# What a desktop needs to list the demo in its application menu and software centre.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/halcyra.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
install(FILES ${CMAKE_BINARY_DIR}/halcyra.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT programs)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/io.github.halcyra.Halcyra.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT programs)

# Each package's notices and changelog, compressed as Debian keeps those of a native package.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(HALCYRA_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${HALCYRA_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/cmake/package/changelog > ${HALCYRA_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/package/changelog VERBATIM)
foreach(COMPONENT_AND_PACKAGE programs:halcyra data:halcyra-data)
  string(REPLACE ":" ";" PAIR ${COMPONENT_AND_PACKAGE})
  list(GET PAIR 0 COMPONENT)
  list(GET PAIR 1 PACKAGE)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/copyright ${HALCYRA_CHANGELOG}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PACKAGE} COMPONENT ${COMPONENT})
endforeach()

# A manual page for each program, made from its --help and --version, and bash
# completion of each one's options, read from its --help as it is typed.
# Not in the sanitizer and fuzzing builds, whose programs are for their tests only.
if(NOT HALCYRA_SANITIZE AND NOT HALCYRA_FUZZ)
  find_program(HELP2MAN_PROGRAM help2man)
endif()
set(HALCYRA_MANUALS)
foreach(PROGRAM ${HALCYRA_PROGRAMS})
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/halcyra.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${PROGRAM} COMPONENT programs)
  if(HELP2MAN_PROGRAM)
    # The manual's one-line name: what the executable is.
    if(PROGRAM MATCHES "^halcyra-capture")
      set(WHAT "write chosen frames of the Halcyra flight as PNG images, or the flight as a video")
    elseif(PROGRAM STREQUAL "halcyra-bench")
      set(WHAT "measure the Halcyra demo's frame against its floor")
    elseif(PROGRAM STREQUAL "halcyra-soak")
      set(WHAT "play the Halcyra flight for thousands of frames and check that memory stays flat")
    else()
      set(WHAT "real-time 3D space demo in OpenGL 3.3")
    endif()
    set(MANUAL ${CMAKE_BINARY_DIR}/man/${PROGRAM}.1.gz)
    add_custom_command(OUTPUT ${MANUAL}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${HELP2MAN_PROGRAM} --no-info --section=1
        --name=${WHAT} --output=${CMAKE_BINARY_DIR}/man/${PROGRAM}.1 $<TARGET_FILE:${PROGRAM}>
      COMMAND ${GZIP_PROGRAM} -9nf ${CMAKE_BINARY_DIR}/man/${PROGRAM}.1
      DEPENDS ${PROGRAM} VERBATIM)
    list(APPEND HALCYRA_MANUALS ${MANUAL})
    install(FILES ${MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  endif()
endforeach()
if(HELP2MAN_PROGRAM)
  add_custom_target(halcyra_manuals ALL DEPENDS ${HALCYRA_MANUALS} ${HALCYRA_CHANGELOG})
else()
  add_custom_target(halcyra_manuals ALL DEPENDS ${HALCYRA_CHANGELOG})
  message(STATUS "help2man not found: the programs are installed without manual pages")
endif()

# Who answers for the packages, as "Name <address>": the project's own address unless
# a packager sets HALCYRA_MAINTAINER (scripts/package passes the environment's on).
set(HALCYRA_MAINTAINER "Halcyra developers <maintainers@users.noreply.c-seed-00f0e1b4.example>" CACHE STRING
  "The packages' maintainer, as \"Name <address>\"")
if(NOT HALCYRA_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "HALCYRA_MAINTAINER is \"${HALCYRA_MAINTAINER}\", not \"Name <address>\"")
endif()

set(CPACK_PACKAGE_NAME halcyra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HALCYRA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Binaries stripped; scripts/package splits their debug symbols off the build's
# unstripped copies into halcyra-dbgsym, found by the build id both keep.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME halcyra)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "halcyra-data (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "real-time 3D space demo in OpenGL 3.3
Halcyra shows a space scene: the earth, the moon, the sun, an astronaut
whose visor mirrors its surroundings, a space capsule and a star sky box,
through a scripted 80-second camera flight with music, or in a free mode
steered with the keyboard and the mouse. Every frame uses shadow mapping,
parallax mapping, a dynamic environment cube map and a post-processing
chain of bloom and sun and lens flares; function keys switch each effect
and open an overlay with the frame's timings.

This package holds the program in builds for several screen sizes, the
capture tools that write chosen frames as PNG images or the flight as a
video with its music, the benchmark and the soak.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME halcyra-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION "data for the Halcyra 3D space demo
The textures, models, sounds and shaders that Halcyra reads: made by the
project's own art generator from fixed seeds, the same on every
architecture.")
include(CPack)
