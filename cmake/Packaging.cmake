# Installing the reader and packaging it for Debian. `make install` (cmake --install) puts the
# reader under PREFIX/lib/zol/, the `zol` command in PREFIX/bin and its manual page in
# PREFIX/share/man/man1; `make uninstall` removes what the last install put in place; `make deb`
# (cpack) builds zol_<version>_<arch>.deb with the same files under /usr.
set(ZOL_STAGED ${CMAKE_BINARY_DIR}/install)
# Whoever builds a package for others puts their own name and address here (-DZOL_MAINTAINER=...).
set(ZOL_MAINTAINER "Zol reader maintainers <maintainers@zol-reader.invalid>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")

# What is installed is stripped of its symbols, as Debian wants. The reader is stripped before
# its table of contents is appended: strip would drop the bytes behind the program.
find_program(ZOL_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${ZOL_STAGED}/Zol-05.Exe ${ZOL_STAGED}/zol
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOL_STAGED}
  COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
          -o ${ZOL_STAGED}/reader.stripped $<TARGET_FILE:zol-reader>
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${ZOL_STAGED}/reader.stripped -DINDEX=${ZOL_EDITION}/index.dat
          -DLENGTH_HEADER=${CMAKE_SOURCE_DIR}/src/edition/Edition.h
          -DOUTPUT=${ZOL_STAGED}/Zol-05.Exe -P ${CMAKE_SOURCE_DIR}/cmake/AppendIndex.cmake
  COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
          -o ${ZOL_STAGED}/zol $<TARGET_FILE:zol>
  DEPENDS zol-reader zol ${ZOL_EDITION}/index.dat ${CMAKE_SOURCE_DIR}/cmake/AppendIndex.cmake
  COMMENT "Stripping the reader and the zol command for installing"
  VERBATIM)
# The manual page and the package's changelog, compressed as Debian wants them (-n: no name or
# time in the header, so the bytes depend on the text alone).
# Both carry the project's version; the manual page names the installed files under the prefix
# of the install, which only the install knows (make install's PREFIX, /usr for the package).
set(ZOL_PREFIX "@ZOL_PREFIX@")
configure_file(${CMAKE_SOURCE_DIR}/docs/zol.1 ${ZOL_STAGED}/zol.1.in @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${ZOL_STAGED}/changelog @ONLY)
add_custom_command(
  OUTPUT ${ZOL_STAGED}/changelog.gz
  COMMAND ${ZOL_GZIP} -9nkf ${ZOL_STAGED}/changelog
  DEPENDS ${ZOL_STAGED}/changelog
  VERBATIM)
add_custom_target(zol-staged ALL DEPENDS ${ZOL_STAGED}/Zol-05.Exe ${ZOL_STAGED}/zol
                                         ${ZOL_STAGED}/changelog.gz)

# The folders this install makes (each missing one on the way to the files), which uninstall
# takes away again once they are empty.
install(CODE "
  set(ZOL_MADE_FOLDERS)
  foreach(folder bin lib/zol share/man/man1 share/doc/zol)
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    while(NOT EXISTS \"\${path}\")
      list(APPEND ZOL_MADE_FOLDERS \"\${path}/\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()")
install(PROGRAMS ${ZOL_STAGED}/zol DESTINATION bin)
install(PROGRAMS ${ZOL_STAGED}/Zol-05.Exe DESTINATION lib/zol)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${ZOL_STAGED}/changelog.gz
        DESTINATION share/doc/zol)
# The manual page, its paths those of this install's prefix.
install(CODE "
  set(ZOL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(page \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man1/zol.1\")
  message(STATUS \"Installing: \${page}.gz\")
  configure_file(\"${ZOL_STAGED}/zol.1.in\" \"\${page}\" @ONLY)
  execute_process(COMMAND \"${ZOL_GZIP}\" -9nf \"\${page}\" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"gzip could not compress \${page}\")
  endif()
  file(CHMOD \"\${page}.gz\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/share/man/man1/zol.1.gz\")")

# make uninstall's list: what the last install put in place, with its DESTDIR. CMake's own
# manifest leaves DESTDIR out, and cpack overwrites it when it stages the package, so the list is
# kept apart and a package's staging does not touch it. The tests' installs keep theirs elsewhere
# (ZOL_INSTALL_LIST), so that they do not replace the user's.
set(ZOL_INSTALLED_LIST ${CMAKE_BINARY_DIR}/installed-files.txt)
install(CODE "
  set(list \"\$ENV{ZOL_INSTALL_LIST}\")
  if(NOT list)
    set(list \"${ZOL_INSTALLED_LIST}\")
  endif()
  if(NOT \"\$ENV{DESTDIR}\" MATCHES \"/_CPack_Packages/\")
    set(installed \${CMAKE_INSTALL_MANIFEST_FILES})
    list(TRANSFORM installed PREPEND \"\$ENV{DESTDIR}\")
    # A second install over the first keeps the folders the first one made.
    if(EXISTS \"\${list}\")
      file(STRINGS \"\${list}\" before)
      foreach(entry IN LISTS before)
        string(FIND \"\${entry}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\" at)
        if(entry MATCHES \"/\$\" AND at EQUAL 0)
          list(APPEND ZOL_MADE_FOLDERS \"\${entry}\")
        endif()
      endforeach()
    endif()
    list(APPEND installed \${ZOL_MADE_FOLDERS})
    list(REMOVE_DUPLICATES installed)
    list(JOIN installed \"\\n\" installed)
    file(WRITE \"\${list}\" \"\${installed}\\n\")
  endif()")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DLIST=${ZOL_INSTALLED_LIST} -P ${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)

# The Debian package. Depends are worked out by dpkg-shlibdeps (dpkg-dev) from the libraries the
# two programs link. SDL2 is opened with dlopen only when the reader shows a window instead of
# using a terminal, so it is suggested, not required.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zol)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZOL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader of issue 5 of the Zol disk magazine")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Zol is a disk magazine of the text-mode art scene. This package holds its fifth
issue, five full-screen pictures and 43 articles in six sections, with its
menu, article lists and viewer, drawn in the terminal as the 80x25 colour text
mode of a PC showed them. Type zol to read it. It can also be served to many
callers at once through OpenSSH.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libsdl2-2.0-0")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# A package for another Debian architecture (a build with a toolchain file of cmake/toolchains/):
# labelled with the target's architecture, not this machine's, and its Depends worked out by
# dpkg-shlibdeps against the target's root (ZOL_SYSROOT), whose packages' symbols files say which
# versions the programs need; CPack's own run of it would look for the libraries on this machine.
# cpack runs cmake/TargetDepends.cmake for that.
if(CMAKE_CROSSCOMPILING AND ZOL_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZOL_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_ZOL_SYSROOT ${ZOL_SYSROOT})
  set(CPACK_ZOL_PROGRAMS ${ZOL_STAGED}/Zol-05.Exe ${ZOL_STAGED}/zol)
  set(CPACK_ZOL_DEPENDS_FOLDER ${CMAKE_BINARY_DIR}/package-depends)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/TargetDepends.cmake)
endif()
# cpack installs what is built and does not build it first (make deb builds before), so that the
# package test never rebuilds the tree that is being tested.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
