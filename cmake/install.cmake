# What `cmake --install` puts under the prefix, and the Debian package made
# of the same: the programs (stripped with --strip, and always in the
# package), the menu script, the manual pages gzipped as Debian keeps them,
# bash completion, and the copyright file, Debian changelog and example
# menus beside the documentation.

# Who answers for the package, in its control file and its copyright file.
set(qikpik_contact "The QikPik developers <qikpik@users.invalid>")

# The Debian revision of the package: its changelog's top entry must name
# this version, so that a new release cannot ship the old entry.
set(QIKPIK_DEBIAN_RELEASE 1)
set(qikpik_debian_version ${PROJECT_VERSION}-${QIKPIK_DEBIAN_RELEASE})
file(STRINGS packaging/changelog.Debian qikpik_changelog_top LIMIT_COUNT 1)
if(NOT qikpik_changelog_top MATCHES "^qikpik \\(${qikpik_debian_version}\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian starts with '${qikpik_changelog_top}', "
                      "not an entry for qikpik (${qikpik_debian_version})")
endif()

# The pages get the version in their title line.
set(qikpik_man_pages man1/qikpik.1 man1/piksmith.1 man1/menu.1 man5/qikpik.5)
set(qikpik_gzipped_pages)
foreach(page ${qikpik_man_pages})
  get_filename_component(name ${page} NAME)
  get_filename_component(section ${page} DIRECTORY)
  configure_file(man/${name} ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  # -n: no name or time stamp inside, so the same page gives the same bytes.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${name}.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/${name}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${name}
    VERBATIM)
  list(APPEND qikpik_gzipped_pages ${CMAKE_BINARY_DIR}/man/${name}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${qikpik_gzipped_pages})

# gzip -n as for the pages.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.Debian.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian
          > ${CMAKE_BINARY_DIR}/changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The licence as Debian's machine-readable copyright file, which takes the
# place of LICENSE: its notice line becomes the Copyright field and the
# permission text the Expat licence paragraph, one space in, blank lines as
# " .". LICENSE must stay the MIT text, or the licence would be misnamed.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE qikpik_license)
string(FIND "${qikpik_license}" "Permission is hereby granted" qikpik_permission_at)
if(NOT qikpik_license MATCHES "^MIT License\n\nCopyright \\(C\\) ([^\n]+)\n"
   OR qikpik_permission_at LESS 0)
  message(FATAL_ERROR "LICENSE is not the MIT licence that packaging/copyright.in declares")
endif()
set(QIKPIK_COPYRIGHT ${CMAKE_MATCH_1})
string(SUBSTRING "${qikpik_license}" ${qikpik_permission_at} -1 qikpik_license)
string(STRIP "${qikpik_license}" qikpik_license)
string(REPLACE "\n\n" "\n.\n" qikpik_license "${qikpik_license}")
string(REPLACE "\n" "\n " QIKPIK_LICENSE_TEXT " ${qikpik_license}")
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME qikpik)

# Where bash-completion loads a command's completion from when it is first
# completed. piksmith's and menu's files load qikpik's, which holds all three.
install(FILES packaging/bash-completion/qikpik packaging/bash-completion/piksmith
              packaging/bash-completion/menu
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# strip leaves the compiler's version strings; Debian's packages drop them.
# Runs after the programs' own install rules, which strip them.
find_program(QIKPIK_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
if(QIKPIK_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program qikpik piksmith)
        execute_process(COMMAND \"${QIKPIK_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
          COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qikpik)
set(CPACK_PACKAGE_VENDOR "The QikPik developers")
set(CPACK_PACKAGE_CONTACT ${qikpik_contact})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu shell for text terminals, with its menu editor")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QIKPIK_DEBIAN_RELEASE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Below the summary line, which CPack puts first; CPack puts a space before
# each line, and Debian wants them within 80 columns.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "qikpik shows a menu definition file as up to eight screens of up to eight"
  "selections in an 80x25 frame and turns the chosen selection into a batch"
  "of shell commands, which the menu script runs before the menu comes back."
  "A selection can ask for a password or for values to put into its commands,"
  "and a restricted mode makes the menu fit to be a login shell."
  ""
  "piksmith is the full-screen editor for those files, and qikpik --check tells"
  "what a menu would drop, cut or ignore in a file.")
# The libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every time in the package is SOURCE_DATE_EPOCH, which this file gives cpack
# from the commit when the caller has not set it.
configure_file(cmake/cpack_project.cmake.in ${CMAKE_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProject.cmake)
include(CPack)
