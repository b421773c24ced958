# What `cmake --install` puts where, and the Debian package that `cpack -G DEB`
# builds from it.
include(GNUInstallDirs)

find_program(VELTRANE_GZIP gzip REQUIRED)

# Debian ships manual pages and changelogs compressed with gzip -9n (no name
# or time stamp in the header, so that builds are reproducible).
function(veltrane_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${VELTRANE_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}")
endfunction()

set(VELTRANE_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${VELTRANE_DOC_BUILD_DIR})
veltrane_gzip(${PROJECT_SOURCE_DIR}/doc/veltrane.1 ${VELTRANE_DOC_BUILD_DIR}/veltrane.1.gz)

# The changelog's version and date come from the project, so that the version
# is written in one place only.
string(TIMESTAMP VELTRANE_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(VELTRANE_MAINTAINER "Veltrane team <veltrane@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
configure_file(${PROJECT_SOURCE_DIR}/doc/changelog.in ${VELTRANE_DOC_BUILD_DIR}/changelog @ONLY)
veltrane_gzip(${VELTRANE_DOC_BUILD_DIR}/changelog ${VELTRANE_DOC_BUILD_DIR}/changelog.gz)

add_custom_target(veltrane_docs ALL
  DEPENDS ${VELTRANE_DOC_BUILD_DIR}/veltrane.1.gz ${VELTRANE_DOC_BUILD_DIR}/changelog.gz)
# Whatever builds the program can be installed.
add_dependencies(veltrane veltrane_docs)

set(VELTRANE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/veltrane)
install(TARGETS veltrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELTRANE_DOC_BUILD_DIR}/veltrane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/examples/xmldoc.xsl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/veltrane)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/doc/copyright
              ${VELTRANE_DOC_BUILD_DIR}/changelog.gz
        DESTINATION ${VELTRANE_DOCDIR})
# The stylesheet writer's reference, which the README points to.
install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md DESTINATION ${VELTRANE_DOCDIR}/examples)

# The hardening that Debian's own packages get from dpkg-buildflags: checked
# libc calls where the compiler knows the buffer sizes (this needs an
# optimised build), and relocations bound at start and then made read-only.
if(NOT WIN32)
  foreach(library IN LISTS VELTRANE_LIBRARIES)
    target_compile_options(${library} PUBLIC
      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endforeach()
  target_link_options(veltrane PRIVATE "LINKER:-z,relro,-z,now")
endif()

set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VENDOR "Veltrane team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert Delphi XML documentation into HTML pages")
# One line each: CPack puts them into the package's description as they are,
# and Debian keeps such lines under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Veltrane turns the XML documentation files that the Delphi compiler writes"
  "(one per unit, when its XML documentation is switched on) into HTML pages"
  "by applying an XSLT 1.0 stylesheet: each file's own, or one given for the"
  "whole run. It walks a folder tree for the files that match a mask,"
  "reports each conversion and ends with a summary line; it can also write the"
  "link to the stylesheet back into the sources, so that a browser shows them."
  "Stylesheets may use EXSLT and the extension functions of the Windows XSLT"
  "processor. A stylesheet that makes a documentation site is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELTRANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies on the shared libraries, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
