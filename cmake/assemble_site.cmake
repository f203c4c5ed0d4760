# Writes the page's static site: run by `cmake -P` from web/CMakeLists.txt.
#
#   SITE_SOURCE  folder of the page's files (web/site), copied with subfolders
#   SITE_OUT     the site's folder in the build tree
#   VERSION      the project's version
#   GENERATED    files built elsewhere that the site serves (the module, the
#                texts, the page, the icons), separated by |; those outside
#                SITE_OUT are copied to its top. A file of SITE_SOURCE with the
#                name of one written inside SITE_OUT is that file's template
#                (index.html): it is not copied, the generated one is served.
#
# A file named X.in is written as X with @NOTRAVO_VERSION@,
# @NOTRAVO_BUILD_ID@ and @NOTRAVO_SITE_FILES@ (every file the site serves but
# the service worker itself, as quoted JavaScript strings, one a line)
# replaced; no other text is touched. The build id is a
# short hash of everything the site serves, so any change to any file gives
# the service worker a new cache name.
foreach(var SITE_SOURCE SITE_OUT VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble_site.cmake: ${var} not given")
  endif()
endforeach()

string(REPLACE "|" ";" GENERATED "${GENERATED}")

file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE_SOURCE} ${SITE_SOURCE}/*)
foreach(file IN LISTS GENERATED)
  cmake_path(IS_PREFIX SITE_OUT ${file} NORMALIZE inside)
  if(inside)
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${SITE_OUT} OUTPUT_VARIABLE name)
    list(REMOVE_ITEM site_files ${name})
  endif()
endforeach()
list(SORT site_files)

set(fingerprint "")
foreach(file IN LISTS site_files)
  file(SHA256 ${SITE_SOURCE}/${file} hash)
  string(APPEND fingerprint "${file} ${hash}\n")
endforeach()
foreach(file IN LISTS GENERATED)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "assemble_site.cmake: ${file} was not built")
  endif()
  file(SHA256 ${file} hash)
  cmake_path(GET file FILENAME name)
  string(APPEND fingerprint "${name} ${hash}\n")
endforeach()
string(SHA256 build_id "${fingerprint}")
string(SUBSTRING ${build_id} 0 12 build_id)

# The served files' names, relative to the site's top, for the worker's list.
set(served_files "")
foreach(file IN LISTS site_files)
  string(REGEX REPLACE "\\.in$" "" file "${file}")
  list(APPEND served_files ${file})
endforeach()
foreach(file IN LISTS GENERATED)
  cmake_path(IS_PREFIX SITE_OUT ${file} NORMALIZE inside)
  if(inside)
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${SITE_OUT} OUTPUT_VARIABLE name)
  else()
    cmake_path(GET file FILENAME name)
  endif()
  list(APPEND served_files ${name})
endforeach()
list(REMOVE_ITEM served_files sw.js)
list(SORT served_files)
list(TRANSFORM served_files REPLACE "^(.+)$" "  '\\1',")
list(JOIN served_files "\n" served_list)

file(MAKE_DIRECTORY ${SITE_OUT})
foreach(file IN LISTS site_files)
  set(source ${SITE_SOURCE}/${file})
  if(file MATCHES "^(.+)\\.in$")
    set(target ${SITE_OUT}/${CMAKE_MATCH_1})
    file(READ ${source} text)
    string(REPLACE "@NOTRAVO_VERSION@" "${VERSION}" text "${text}")
    string(REPLACE "@NOTRAVO_BUILD_ID@" "${build_id}" text "${text}")
    string(REPLACE "@NOTRAVO_SITE_FILES@" "${served_list}" text "${text}")
    set(old "")
    if(EXISTS ${target})
      file(READ ${target} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${target} "${text}")
    endif()
  else()
    cmake_path(GET file PARENT_PATH folder)
    file(MAKE_DIRECTORY ${SITE_OUT}/${folder})
    file(COPY_FILE ${source} ${SITE_OUT}/${file} ONLY_IF_DIFFERENT)
  endif()
endforeach()
foreach(file IN LISTS GENERATED)
  cmake_path(IS_PREFIX SITE_OUT ${file} NORMALIZE inside)
  if(NOT inside)
    cmake_path(GET file FILENAME name)
    file(COPY_FILE ${file} ${SITE_OUT}/${name} ONLY_IF_DIFFERENT)
  endif()
endforeach()
message(STATUS "Site ${SITE_OUT}: version ${VERSION}, build ${build_id}")
