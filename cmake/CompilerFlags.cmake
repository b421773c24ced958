# Warning, sanitizer and link flags, chosen by compiler and target system.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(VELTRANE_WERROR)
    add_compile_options(-Werror)
  endif()
  if(VELTRANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(VELTRANE_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
  endif()
elseif(MSVC)
  add_compile_options(/W4 /utf-8 /EHsc)
  if(VELTRANE_WERROR)
    add_compile_options(/WX)
  endif()
endif()

if(WIN32)
  # Wide-character Windows API; nothing from the old headers that clashes
  # with the standard library.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
endif()

if(MINGW)
  # One self-contained executable: libstdc++, libgcc and winpthread linked in;
  # nothing exported, whatever the libraries ask for; threads with the 8 MB
  # of stack that they get on Linux (Windows' default of 1 MB is too little
  # for the deepest recursion the XSLT library allows).
  add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols
                   -Wl,--stack,8388608)
endif()
