# The Windows program, cross-built with MinGW-w64: the 32-bit program users get
# and, for the tests under 64-bit Wine, the same sources built for x86-64.
#
# The build machine's build makes the resources (with its own
# notravo-make-resources) and builds this same source tree once for each
# Windows architecture, with the toolchain files beside this one. In that
# Windows build, each folder's CMakeLists.txt builds what a Windows build
# needs (WIN32 is true there); this file gives it the Windows API target and
# the resources.

if(WIN32)
  enable_language(RC)
  set(NOTRAVO_RESOURCES_DIR "" CACHE PATH "Folder of the generated notravo.rc and icons")

  # Every target with Win32 code links notravo_win32_api: wide-character
  # Windows functions throughout; Windows XP SP3 is the oldest system the
  # program is built for.
  add_library(notravo_win32_api INTERFACE)
  target_link_libraries(notravo_win32_api INTERFACE comctl32 gdi32 user32)
  target_compile_definitions(notravo_win32_api INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE
                                                         _UNICODE _WIN32_WINNT=0x0501 WINVER=0x0501)
elseif(NOTRAVO_BUILD_WINDOWS)
  find_program(MINGW_I686 i686-w64-mingw32-g++)
  find_program(MINGW_X86_64 x86_64-w64-mingw32-g++)
  if(MINGW_I686 AND MINGW_X86_64)
    include(ExternalProject)
    set(NOTRAVO_WINDOWS_RESOURCES ${CMAKE_BINARY_DIR}/windows-resources)
    add_custom_command(OUTPUT ${NOTRAVO_WINDOWS_RESOURCES}/notravo.rc
      COMMAND ${CMAKE_COMMAND} -E make_directory ${NOTRAVO_WINDOWS_RESOURCES}
      COMMAND notravo-make-resources ${NOTRAVO_WINDOWS_RESOURCES}
      DEPENDS notravo-make-resources
      COMMENT "Writing the Windows resources")
    add_custom_target(notravo_windows_resources DEPENDS ${NOTRAVO_WINDOWS_RESOURCES}/notravo.rc)
    foreach(arch i686 x86-64)
      ExternalProject_Add(notravo_windows_${arch}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/windows-${arch}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-${arch}.cmake
                   -DCMAKE_BUILD_TYPE=Release -DNOTRAVO_RESOURCES_DIR=${NOTRAVO_WINDOWS_RESOURCES}
                   -DNOTRAVO_WERROR=${NOTRAVO_WERROR}
        INSTALL_COMMAND ""
        BUILD_ALWAYS TRUE
        DEPENDS notravo_windows_resources)
    endforeach()
    set(NOTRAVO_WINDOWS_BUILT ON)
  endif()
endif()
