# Cross-building for 64-bit Windows with MinGW-w64's posix-threads compilers (the win32-threads
# ones have no std::thread or std::mutex).
#
# KELPORAN_WIN64_PREFIX (a cache variable, or the environment's) names the installed prefix of
# the libraries built from Debian's source packages (scripts/build-windows-libs.sh): its
# include/, lib/ and lib/pkgconfig/ are searched before MinGW's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KP_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KP_MINGW_TRIPLE}-windres)

if(NOT KELPORAN_WIN64_PREFIX AND DEFINED ENV{KELPORAN_WIN64_PREFIX})
  set(KELPORAN_WIN64_PREFIX $ENV{KELPORAN_WIN64_PREFIX})
endif()
if(KELPORAN_WIN64_PREFIX)
  set(KELPORAN_WIN64_PREFIX ${KELPORAN_WIN64_PREFIX} CACHE PATH "The Windows libraries' installed prefix")
  # try_compile projects see the prefix too.
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELPORAN_WIN64_PREFIX)
  # pkg-config reads the prefix's own files, never the build machine's.
  set(ENV{PKG_CONFIG_LIBDIR} ${KELPORAN_WIN64_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

set(CMAKE_FIND_ROOT_PATH ${KELPORAN_WIN64_PREFIX} /usr/${KP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
