# The system-wide install and its Debian package.
#
#   cmake --install build [--prefix /usr]    (DESTDIR works as usual)
#   cd build && cpack -G DEB
#
# The game folder (the program, its pack and its help page) goes to <prefix>/lib/kelporan/:
# it holds a program, which belongs under lib/ rather than in the architecture-free share/,
# and the game finds its pack and help beside itself. <prefix>/games/kelporan is a relative
# link to the program, so the install can be moved to any prefix. The menu entry, the icon at
# the hicolor theme's sizes and the AppStream metainfo go to share/. The setup program is not
# installed: a package manager registers and removes a system install, and the setup's
# uninstall would delete the game folder behind its back. An installed game folder is not the
# player's to write, so the install puts the marker "installed-system-wide" beside the program,
# and the game then keeps its settings in $XDG_DATA_HOME/kelporan/, whoever runs it (root
# included). The documentation follows Debian's layout: the machine-readable copyright file, the
# changelog and the manual page kelporan(6), both compressed.

set(KP_APP_ID org.kelporan.Kelporan)
set(KP_INSTALL_GAME_DIR lib/kelporan)

install(TARGETS vodrelsh RUNTIME DESTINATION ${KP_INSTALL_GAME_DIR} COMPONENT game)
# The help page's module, which the game loads from its own folder.
install(TARGETS kelporan-htmlview LIBRARY DESTINATION ${KP_INSTALL_GAME_DIR} COMPONENT game)
if(KELPORAN_CONTENT)
  install(FILES ${KELPORAN_GAME_DIR}/vodrelsh.gsl DESTINATION ${KP_INSTALL_GAME_DIR} COMPONENT game)
  install(DIRECTORY ${KELPORAN_GAME_DIR}/help DESTINATION ${KP_INSTALL_GAME_DIR} COMPONENT game)
  foreach(size ${KP_ICON_SIZES})
    install(FILES ${KP_ICON_DIR}/kelporan-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${KP_APP_ID}.png COMPONENT game)
  endforeach()
endif()

# The marker of a system-wide install: its content is for people; the game looks only for the
# file. The build's own game folder never holds it.
set(kp_marker ${CMAKE_BINARY_DIR}/packaging/installed-system-wide)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CONFIGURE OUTPUT ${kp_marker} @ONLY CONTENT
  "This game was installed system-wide. It keeps each player's settings and high scores in
$XDG_DATA_HOME/kelporan/ (by default ~/.local/share/kelporan/), never in this folder.
")
install(FILES ${kp_marker} DESTINATION ${KP_INSTALL_GAME_DIR} COMPONENT game)

# The changelog and the manual page, compressed as Debian asks: best compression, no name or
# time stamp in the header, so the same sources give the same files.
find_program(KP_GZIP gzip REQUIRED)
set(kp_doc_gz)
foreach(doc changelog kelporan.6)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    COMMAND ${KP_GZIP} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/${doc} > ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND kp_doc_gz ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
endforeach()
add_custom_target(kp_package_docs ALL DEPENDS ${kp_doc_gz})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION share/doc/kelporan COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kelporan.6.gz DESTINATION share/man/man6 COMPONENT game)

# The launcher: a link made in the build folder and installed as a link.
set(kp_launcher ${CMAKE_BINARY_DIR}/packaging/kelporan)
file(CREATE_LINK ../${KP_INSTALL_GAME_DIR}/vodrelsh ${kp_launcher} SYMBOLIC)
install(FILES ${kp_launcher} DESTINATION games COMPONENT game)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${KP_APP_ID}.desktop DESTINATION share/applications COMPONENT game)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${KP_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT game)

# The Debian package.
set(CPACK_PACKAGE_NAME kelporan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kelporan)
set(CPACK_PACKAGE_CONTACT "Kelporan <games@kelporan.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "undersea falling-block puzzle game")
# The long description, in lines that fit lintian's width of 80 columns with the leading blank.
set(CPACK_PACKAGE_DESCRIPTION
  "Pieces sink into a well of seven columns and fourteen rows. In Game A full
rows are cleared; in Game B runs of three or more blocks of one colour are.
Every cleared row or block warms the water; clear all three levels to win.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; the rest it finds at run time:
# the panel font, the soundfont of the built-in synthesizer, xdg-open for the help page's web
# links, the synthesizer library, loaded when the music first plays, and SDL_image, loaded
# when the help page first shows a picture.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, timgm6mb-soundfont | fluid-soundfont-gm, xdg-utils")
foreach(kp_loaded ${KP_FLUIDSYNTH_PACKAGE} ${KP_SDL2_IMAGE_PACKAGE})
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${kp_loaded}")
endforeach()
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)

# The second package: the Windows game's folder and its zip, from the same sources and this
# build's content (scripts/build-windows.sh), as
#   cmake --build build --target package-win   ->  build-win/kelporan-VERSION-win64.zip
if(KELPORAN_WINDOWS_SETUP AND KELPORAN_CONTENT)
  add_custom_target(package-win
    COMMAND ${CMAKE_COMMAND} -E env KELPORAN_LINUX_BUILD=${CMAKE_BINARY_DIR} KELPORAN_CONTENT_READY=1
            bash ${CMAKE_SOURCE_DIR}/scripts/build-windows.sh ${KELPORAN_WINDOWS_BUILD_DIR}
    DEPENDS kp_content hsetupsh_win
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "The Windows game: ${KELPORAN_WINDOWS_BUILD_DIR}/kelporan-${PROJECT_VERSION}-win64.zip"
    USES_TERMINAL
    VERBATIM)
endif()
