# What `cmake --install` puts under the prefix, and the Debian package made
# of the same: the programs (stripped with --strip, and always in the
# package), the menu script, the manual pages gzipped as Debian keeps them,
# and the licence and example menus beside the documentation.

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

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qikpik)
set(CPACK_PACKAGE_VENDOR "The QikPik developers")
set(CPACK_PACKAGE_CONTACT "The QikPik developers <qikpik@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu shell for text terminals, with its menu editor")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Below the summary line, which CPack puts first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "qikpik shows a menu definition file as up to eight screens of up to eight \
selections in an 80x25 frame and turns the chosen selection into a batch \
of shell commands, which the menu script runs before the menu comes back. \
piksmith is the full-screen editor for those files.")
# The libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
