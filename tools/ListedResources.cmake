# The "resources/" entries of the program's list of data files, one entry per line,
# as paths under the source tree: the files the art generator makes.
function(halcyra_listed_resources DATA_FILE_LIST SOURCE_ROOT OUT_VAR)
  file(STRINGS ${DATA_FILE_LIST} LINES REGEX "^QORV_[A-Z_]+\\(.*\"resources/")
  set(FILES)
  foreach(LINE IN LISTS LINES)
    string(REGEX REPLACE ".*\"(resources/[^\"]+)\".*" "\\1" FILE_PATH "${LINE}")
    list(APPEND FILES ${SOURCE_ROOT}/${FILE_PATH})
  endforeach()
  set(${OUT_VAR} ${FILES} PARENT_SCOPE)
endfunction()
