# libxml2, libxslt and libexslt as one target, veltrane_xml_libraries, that
# only xmlsvc (and the tests of its internals) link.
add_library(veltrane_xml_libraries INTERFACE)
if(WIN32)
  # The static libraries that scripts/build-windows.sh builds and installs
  # with their CMake package files.
  find_package(LibXml2 CONFIG REQUIRED)
  find_package(libxslt CONFIG REQUIRED)
  target_link_libraries(veltrane_xml_libraries INTERFACE
    LibXslt::LibExslt LibXslt::LibXslt LibXml2::LibXml2)
  # libxml2's package says it is static; libxslt's does not.
  target_compile_definitions(veltrane_xml_libraries INTERFACE LIBXSLT_STATIC LIBEXSLT_STATIC)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XSLT REQUIRED IMPORTED_TARGET libxml-2.0 libxslt libexslt)
  target_link_libraries(veltrane_xml_libraries INTERFACE PkgConfig::XSLT)
endif()
