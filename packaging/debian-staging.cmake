# Run by CPack on the staged tree of the Debian package before it is packed:
# adds the copyright file and the changelog Debian wants in the package's doc
# folder, compresses every manual page (gzip -9n: smallest, and no time stamp,
# so that the same sources give the same package), and drops the compiler's
# notes that CPack's strip leaves in the programs, as Debian's own tools do.
set(stage ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY "${stage}/bin")
  message(FATAL_ERROR "debian-staging: no staged tree at ${stage}")
endif()

set(doc ${stage}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_NOTRAVO_DEBIAN_COPYRIGHT} ${doc}/copyright)
file(COPY_FILE ${CPACK_NOTRAVO_DEBIAN_CHANGELOG} ${doc}/changelog)

file(GLOB_RECURSE pages ${stage}/share/man/*)
list(APPEND pages ${doc}/changelog)
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

file(GLOB programs ${stage}/bin/*)
foreach(program IN LISTS programs)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
