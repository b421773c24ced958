# The build's facts that the program needs at run time: its version (from
# project(VERSION), the one place it is set) and where its message catalogues
# are installed.
include(GNUInstallDirs)

set(VELTRANE_TEXT_DOMAIN veltrane)
file(RELATIVE_PATH VELTRANE_LOCALEDIR_FROM_BINDIR
     "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LOCALEDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/BuildConfig.h @ONLY)
target_include_directories(rtl PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
