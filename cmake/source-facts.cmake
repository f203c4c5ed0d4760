# Facts the build takes from the C++ sources, where each is written once:
#   NOTRAVO_VERSION      the program's version (kVersion), which the window's
#                        caption, notravo-table and the web page show
#   NOTRAVO_ICON_SIZES   the theme icon sizes (16x16 ...) the icon is exported at
# Included before project(), so that the project takes its version from here.

function(notravo_read_source_fact file regex what out_var)
  set(path ${CMAKE_CURRENT_LIST_DIR}/../${file})
  file(STRINGS ${path} line REGEX "${regex}")
  if(NOT line MATCHES "${regex}")
    message(FATAL_ERROR "no ${what} in ${file}")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
endfunction()

notravo_read_source_fact(core/version.h "kVersion = \"([0-9]+\\.[0-9]+\\.[0-9]+)\""
                         "kVersion" NOTRAVO_VERSION)

notravo_read_source_fact(ui/qt/pixel_art.h "kThemeIconSizes\\[\\] = {([0-9, ]+)}"
                         "kThemeIconSizes" notravo_icon_pixels)
string(REPLACE "," ";" notravo_icon_pixels "${notravo_icon_pixels}")
set(NOTRAVO_ICON_SIZES)
foreach(pixels IN LISTS notravo_icon_pixels)
  string(STRIP "${pixels}" pixels)
  list(APPEND NOTRAVO_ICON_SIZES ${pixels}x${pixels})
endforeach()
