# Run by cpack (CPACK_PROJECT_CONFIG_FILE) when it packages a build for another Debian
# architecture: works out the package's Depends with dpkg-shlibdeps from the target's root
# (CPACK_ZOL_SYSROOT), as it would on the target itself. The root holds the target's libraries
# and, in DEBIAN/, their packages' symbols and shlibs files, so dpkg-shlibdeps takes it for a
# package build tree (debian/*/DEBIAN/symbols) and finds the libraries and their versions there.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(folder ${CPACK_ZOL_DEPENDS_FOLDER})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder}/debian)
file(WRITE ${folder}/debian/control "")
file(CREATE_LINK ${CPACK_ZOL_SYSROOT} ${folder}/debian/target SYMBOLIC)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
          dpkg-shlibdeps -O ${CPACK_ZOL_PROGRAMS}
  WORKING_DIRECTORY ${folder}
  RESULT_VARIABLE failed OUTPUT_VARIABLE found ERROR_VARIABLE problems
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps found no Depends for ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} "
                      "in ${CPACK_ZOL_SYSROOT}:\n${problems}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
