# Install rules for the two programs and their manual pages, and the Debian
# package built from them by CPack. The pages' checks are in tests/docs.

include(GNUInstallDirs)

foreach(program factconv answerfilter)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/${program}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# Debian package: `make package` (cpack -G DEB in the build folder).
set(CPACK_PACKAGE_NAME factbridge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "factbridge developers")
set(CPACK_PACKAGE_CONTACT "factbridge developers <factbridge@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert ground facts to structure files and report on solver output")
set(CPACK_PACKAGE_DESCRIPTION
    "factconv turns a file of ground facts into a structure file listing, for
each declared symbol, its interpretation under Data: and Partial: headers.
answerfilter reads an answer-set solver's text output and reports the atoms
of chosen predicates per answer set, or whether a query atom holds, followed
by the status lines.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The runtime dependencies (libc, libstdc++) are read off the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
