# The setup program hsetupsh: the install/uninstall logic, written once, and the two systems it
# runs on. The Linux program goes into the game folder; the Windows program is cross-built with
# MinGW-w64 into setup-win/ when KELPORAN_WINDOWS_SETUP is on.

set(KP_SETUP_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KP_MENU_ICON_SIZES 16 32 48 64 128 256)

# The logic: no platform, nothing of the game.
add_library(kp_setup_logic STATIC ${KP_SETUP_DIR}/hsetupmain.cpp)
target_include_directories(kp_setup_logic PUBLIC ${KP_SETUP_DIR})

# The menu icons compiled into the Linux program, when the content build makes them.
if(TARGET kp_icons)
  set(KP_MENU_ICONS_CPP ${CMAKE_BINARY_DIR}/setup/menuicons.cpp)
  set(icon_pngs)
  foreach(size ${KP_MENU_ICON_SIZES})
    list(APPEND icon_pngs ${KP_ICON_DIR}/kelporan-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${KP_MENU_ICONS_CPP}
    COMMAND ${CMAKE_COMMAND} -D OUT=${KP_MENU_ICONS_CPP} -D ICON_DIR=${KP_ICON_DIR}
            "-DSIZES=${KP_MENU_ICON_SIZES}" -P ${KP_SETUP_DIR}/embed_icons.cmake
    DEPENDS ${icon_pngs} kp_icons ${KP_SETUP_DIR}/embed_icons.cmake
    COMMENT "Embedding the menu icons into hsetupsh"
    VERBATIM)
else()
  set(KP_MENU_ICONS_CPP ${KP_SETUP_DIR}/linux/menuicons_none.cpp)
endif()

# The Linux system: freedesktop menu, uninstall store, /bin/sh, SDL message boxes.
add_library(kp_setup_linux STATIC
  ${KP_SETUP_DIR}/linux/hsetuplinux.cpp
  ${KP_SETUP_DIR}/linux/desktopentry.cpp
  ${KP_SETUP_DIR}/linux/uninstallstore.cpp
  ${KP_SETUP_DIR}/linux/files.cpp
  ${KP_MENU_ICONS_CPP})
target_include_directories(kp_setup_linux PUBLIC ${KP_SETUP_DIR}/linux)
target_link_libraries(kp_setup_linux PUBLIC kp_setup_logic PkgConfig::SDL2)

add_executable(hsetupsh ${KP_SETUP_DIR}/linux/main.cpp)
target_link_libraries(hsetupsh PRIVATE kp_setup_linux)
set_target_properties(hsetupsh PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELPORAN_GAME_DIR})

# hsetupsh.exe for 64-bit Windows.
if(KELPORAN_WINDOWS_SETUP)
  find_program(KP_MINGW_CXX x86_64-w64-mingw32-g++ REQUIRED)
  find_program(KP_MINGW_WINDRES x86_64-w64-mingw32-windres REQUIRED)
  set(KP_SETUP_WIN_DIR ${CMAKE_BINARY_DIR}/setup-win)
  set(KP_SETUP_EXE ${KP_SETUP_WIN_DIR}/hsetupsh.exe)
  set(win_sources ${KP_SETUP_DIR}/win32/hsetupwin32.cpp ${KP_SETUP_DIR}/hsetupmain.cpp)
  set(win_headers ${KP_SETUP_DIR}/hsetupmain.h ${KP_SETUP_DIR}/hsetupsys.h)
  set(res_defs)
  set(res_deps ${KP_SETUP_DIR}/win32/hsetupsh.rc ${KP_SETUP_DIR}/win32/hsetupsh.manifest)
  if(TARGET kp_icons)
    set(res_defs -DKP_HAVE_ICON --include-dir=${KP_ICON_DIR})
    list(APPEND res_deps ${KP_ICON_DIR}/kelporan.ico kp_icons)
  endif()
  set(mingw_flags -std=c++20 -O2 -Wall -Wextra -municode -mwindows -static -s)
  add_custom_command(OUTPUT ${KP_SETUP_WIN_DIR}/hsetupsh.res.o
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KP_SETUP_WIN_DIR}
    COMMAND ${KP_MINGW_WINDRES} ${res_defs} --include-dir=${KP_SETUP_DIR}/win32
            -i ${KP_SETUP_DIR}/win32/hsetupsh.rc -O coff -o ${KP_SETUP_WIN_DIR}/hsetupsh.res.o
    DEPENDS ${res_deps}
    COMMENT "Compiling the resources of hsetupsh.exe"
    VERBATIM)
  add_custom_command(OUTPUT ${KP_SETUP_EXE}
    COMMAND ${KP_MINGW_CXX} ${mingw_flags} -o ${KP_SETUP_EXE} ${win_sources} ${KP_SETUP_WIN_DIR}/hsetupsh.res.o
            -lole32 -luuid -lshell32
    DEPENDS ${win_sources} ${win_headers} ${KP_SETUP_WIN_DIR}/hsetupsh.res.o
    COMMENT "Cross-building hsetupsh.exe for 64-bit Windows"
    VERBATIM)
  add_custom_target(hsetupsh_win ALL DEPENDS ${KP_SETUP_EXE})
endif()
