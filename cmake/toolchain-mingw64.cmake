# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix-thread
# flavour, which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTRANE_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELTRANE_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTRANE_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTRANE_MINGW_HOST}-windres)

# Headers and libraries come from the cross environment and from the prefix
# of the static XML libraries; programs (the build tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VELTRANE_MINGW_HOST} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine, where the build machine's files are on drive
# Z:; paths of the build tree compiled into them take that prefix.
set(VELTRANE_HOST_ROOT "Z:")
find_program(VELTRANE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VELTRANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTRANE_WINE})
endif()
