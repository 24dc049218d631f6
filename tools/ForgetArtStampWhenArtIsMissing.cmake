# Run before the generator's rule in every build. The Makefile generators give a
# command's outputs after the first only a rule that touches them: a deleted listed
# resource would never be made again. Without the stamp, the generator runs.
#
#   cmake -DDATA_FILE_LIST=... -DSOURCE_ROOT=... -DSTAMP=... -P ForgetArtStampWhenArtIsMissing.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ListedResources.cmake)
halcyra_listed_resources(${DATA_FILE_LIST} ${SOURCE_ROOT} FILES)
foreach(FILE_PATH IN LISTS FILES)
  if(NOT EXISTS ${FILE_PATH})
    if(EXISTS ${STAMP})
      message(STATUS "${FILE_PATH} is missing: the art is made again")
      file(REMOVE ${STAMP})
    endif()
    break()
  endif()
endforeach()
