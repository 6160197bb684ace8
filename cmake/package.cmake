# The Debian package of the farm, made by CPack from the install rules:
# `cpack -G DEB` in a build directory configured with the /usr prefix (the
# package preset) writes velmora_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "render-farm master, node agent and job submitter")
# CPack puts the summary first and indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora hands the tasks of render jobs to the render nodes of a farm that
share one directory with it, tracks them to completion, logs them and
resumes after a restart. The package holds the master (velmora: a desktop
window, or headless with its service unit), the render-node agent (vlnode)
with a service unit per node, the job submitter (vljob), the control client
(vlctl), the shared-directory probe (vlprobe) and the tandrilo intro.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the programs themselves; adduser is what the
# maintainer scripts call to make the system user, and the desktop shell
# pins its look to DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
# /etc and /lib/systemd are absolute destinations: install through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${VL_PACKAGING_DIR}/debian/postinst ${VL_PACKAGING_DIR}/debian/prerm
  ${VL_PACKAGING_DIR}/debian/postrm ${VL_PACKAGING_DIR}/debian/conffiles)

# Debian's copyright and changelog of the package.
install(FILES ${VL_PACKAGING_DIR}/debian/copyright DESTINATION ${VL_DOC_DIR})
# The changelog's entry carries the project's version.
configure_file(${VL_PACKAGING_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
set(vl_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${vl_changelog}
  COMMAND ${VL_GZIP} -9nkf ${PROJECT_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(vl_changelog ALL DEPENDS ${vl_changelog})
add_dependencies(vl_installed vl_changelog)
install(FILES ${vl_changelog} DESTINATION ${VL_DOC_DIR})

include(CPack)
