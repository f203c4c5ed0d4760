# What people download: a Debian package that CPack makes from the install
# rules (whatever they install goes in), and a zip of the 32-bit Windows
# program. `make package` builds both into the build folder; the package tests
# build their own copies with the generated scripts named below.
#
# The version is the project's; the release date is the newest release of the
# metainfo, which must name the same version.
if(NOT NOTRAVO_BUILD_GUI)
  return()
endif()

include(GNUInstallDirs)
set(notravo_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(notravo_packaging_out ${PROJECT_BINARY_DIR}/packaging)

file(READ ${PROJECT_SOURCE_DIR}/data/${NOTRAVO_APP_ID}.metainfo.xml notravo_metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\" date=\"([0-9-]*)\"" notravo_newest_release
       "${notravo_metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The metainfo's newest release is '${CMAKE_MATCH_1}', the project's "
                      "version ${PROJECT_VERSION}: add the release to the metainfo.")
endif()
set(NOTRAVO_RELEASE_DATE ${CMAKE_MATCH_2})
execute_process(COMMAND date -u -R -d "${NOTRAVO_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE NOTRAVO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# The manual page; it goes in with the other install rules, uncompressed (the
# Debian package compresses every manual page it carries).
configure_file(${notravo_packaging_dir}/notravo.1.in ${notravo_packaging_out}/notravo.1 @ONLY)
install(FILES ${notravo_packaging_out}/notravo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME notravo)
set(CPACK_PACKAGE_VENDOR "The Notravo authors")
set(CPACK_PACKAGE_CONTACT "Notravo maintainers <maintainers@users.noreply.c-seed-809db2c3.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${notravo_packaging_dir}/description.txt)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the binaries (dpkg-shlibdeps); the one added
# by hand is the toolkit's platform plugins, which Qt loads at run time where
# dpkg-shlibdeps cannot see them, and without which no window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Debian's own files (copyright, changelog) and the compression of manual
# pages are added to the staged tree just before it is packed, so that they
# stay out of a plain `cmake --install`.
configure_file(${notravo_packaging_dir}/changelog.in ${notravo_packaging_out}/changelog @ONLY)
set(CPACK_NOTRAVO_DEBIAN_COPYRIGHT ${notravo_packaging_dir}/copyright)
set(CPACK_NOTRAVO_DEBIAN_CHANGELOG ${notravo_packaging_out}/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${notravo_packaging_dir}/debian-staging.cmake)

include(CPack)

# The Windows zip: notravo.exe beside README.txt and LICENSE.txt, both with
# Windows line ends. The generated script takes OUTPUT_DIR (the build folder
# when not given).
if(NOTRAVO_WINDOWS_BUILT)
  set(NOTRAVO_WIN32_EXE ${PROJECT_BINARY_DIR}/windows-i686/notravo.exe)
  set(NOTRAVO_WIN32_ZIP_NAME notravo-${PROJECT_VERSION}-win32.zip)
  configure_file(${notravo_packaging_dir}/README-win32.txt.in ${notravo_packaging_out}/README.txt
                 @ONLY)
  configure_file(${notravo_packaging_dir}/win32-zip.cmake.in
                 ${notravo_packaging_out}/make-win32-zip.cmake @ONLY)
  add_custom_target(notravo_win32_zip
    COMMAND ${CMAKE_COMMAND} -P ${notravo_packaging_out}/make-win32-zip.cmake
    COMMENT "Packing ${NOTRAVO_WIN32_ZIP_NAME}"
    VERBATIM)
  add_dependencies(notravo_win32_zip notravo_windows_i686)
endif()
