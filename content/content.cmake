# The game's content: every picture, skin, button glyph, sound effect, piece of music, the
# cursor, the icon and the help page, made at build time from the sources in this folder.
#
#   pictures/  SVG of the playfield pictures (pack picture section)
#   skins/     SVG of the window skins and panel pictures (pack item section, BMP)
#   buttons/   SVG of the button glyphs and the cursor (compiled into the programs)
#   icon/      SVG of the program icon (window icon, menu PNGs, Windows ICO)
#   sounds/    the sox recipes of the sound effects (pack wave section)
#   music/     ABC of the four pieces of music (pack item section, MIDI)
#   help/      the help page and the SVG of its pictures
#   vodrelsh.manifest  the pack's contents, in pack order, for `gslpack build`
#
# Everything is rendered into ${KP_CONTENT_OUT}; the pack and the help folder go into the game
# folder. No step reads the clock, so a rebuild from the same sources gives the same files.

set(KP_CONTENT_SRC ${CMAKE_CURRENT_LIST_DIR})
set(KP_CONTENT_OUT ${CMAKE_BINARY_DIR}/content)
set(KP_ICON_DIR ${KP_CONTENT_OUT}/icon)
set(KP_CONTENT_SCRATCH ${KP_CONTENT_OUT}/scratch)

find_program(KP_RSVG_CONVERT rsvg-convert REQUIRED)
# Prefer ImageMagick's own binary over any wrapper that may shadow `convert` on the PATH.
find_program(KP_MAGICK NAMES convert-im6.q16 convert REQUIRED)

# The water colour sprites are rendered over before their background is keyed out, so that
# anti-aliased edges blend into water and never into the key colour.
set(KP_WATER "#0E3A5F")
set(KP_ABYSS "#0A1F3C")
set(KP_KEY "#FF00FF")

# kp_content_image(OUTPUT <file> SVG <svg> [KEYED] [MATTE <colour>])
#
# Renders an SVG and writes it in the format its extension names (.png as 24-bit RGB,
# .bmp as a 24-bit Windows BMP, .gif, .jpg). Plain pictures are flattened over MATTE
# (black by default). KEYED pictures are composed over MATTE, then every pixel that the
# drawing covers less than half is set to the magenta key colour: the picture keeps soft
# edges against the water it is drawn on and has no fringe of the key colour.
function(kp_content_image)
  cmake_parse_arguments(I "KEYED" "OUTPUT;SVG;MATTE" "" ${ARGN})
  if(NOT I_MATTE)
    set(I_MATTE "#000000")
  endif()
  get_filename_component(dir ${I_OUTPUT} DIRECTORY)
  get_filename_component(ext ${I_OUTPUT} LAST_EXT)
  string(TOLOWER "${ext}" ext)
  # The full-colour rendering is a scratch file of its own folder, so that output folders
  # (the help folder above all) hold nothing but their products.
  file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${I_OUTPUT})
  string(REPLACE "/" "_" rel "${rel}")
  set(rgba ${KP_CONTENT_SCRATCH}/${rel}.rgba.png)
  if(ext STREQUAL ".png")
    set(format -define png:exclude-chunks=date,time -define png:color-type=2 PNG24:${I_OUTPUT})
  elseif(ext STREQUAL ".bmp")
    set(format -type TrueColor BMP3:${I_OUTPUT})
  elseif(ext STREQUAL ".jpg")
    set(format -strip -sampling-factor 1x1 -quality 90 JPEG:${I_OUTPUT})
  elseif(ext STREQUAL ".gif")
    set(format -strip GIF:${I_OUTPUT})
  else()
    message(FATAL_ERROR "kp_content_image: no output format for ${I_OUTPUT}")
  endif()
  if(I_KEYED AND ext STREQUAL ".gif")
    # GIF keeps the key as its transparent colour.
    list(PREPEND format -transparent ${KP_KEY})
  endif()
  if(I_KEYED)
    set(compose
      ${rgba} -write mpr:art +delete
      mpr:art -alpha extract -threshold 50% -write mpr:mask +delete
      mpr:art -background ${I_MATTE} -flatten -alpha off -write mpr:flat +delete
      mpr:art -alpha off -fill ${KP_KEY} -colorize 100
      mpr:flat mpr:mask -composite -alpha off)
  else()
    set(compose ${rgba} -background ${I_MATTE} -flatten -alpha off)
  endif()
  add_custom_command(OUTPUT ${I_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${KP_CONTENT_SCRATCH}
    COMMAND ${KP_RSVG_CONVERT} -o ${rgba} ${I_SVG}
    COMMAND ${KP_MAGICK} ${compose} ${format}
    DEPENDS ${I_SVG}
    COMMENT "Rendering ${I_OUTPUT}"
    VERBATIM)
endfunction()

# ---------------------------------------------------------------------------------------------
# Program resources: button glyphs, the cursor and the window icon, compiled into kp_resources.
# The programs always need these, so they are built whether or not KELPORAN_CONTENT is on.

set(KP_RESOURCE_OUT ${KP_CONTENT_OUT}/resources)
set(KP_RESOURCE_FILES)
set(KP_RESOURCE_NAMES)

# Glyphs on the ground of their bay: rendered flat, their top-left pixel is that ground.
foreach(pair GAMEA:gamea GAMEB:gameb PLAY:play PAUSE:pause SOUNDON:soundon SOUNDOFF:soundoff
             ABOUT:about RESET:reset HELP:help MINIMIZE:minimize CLOSE:close
             YES:yes NO:no HELPOK:helpok DLGCLOSE:dlgclose OPTIONS:options DEFAULTS:defaults)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 file)
  kp_content_image(OUTPUT ${KP_RESOURCE_OUT}/${file}.bmp SVG ${KP_CONTENT_SRC}/buttons/${file}.svg)
  list(APPEND KP_RESOURCE_NAMES ${name})
  list(APPEND KP_RESOURCE_FILES ${KP_RESOURCE_OUT}/${file}.bmp)
endforeach()

# The about box's OK button is cut to its picture: keyed, its edges blended into the
# about box's ground behind it.
kp_content_image(OUTPUT ${KP_RESOURCE_OUT}/aboutok.bmp SVG ${KP_CONTENT_SRC}/buttons/aboutok.svg
  KEYED MATTE "#DDF3F4")
list(APPEND KP_RESOURCE_NAMES ABOUTOK)
list(APPEND KP_RESOURCE_FILES ${KP_RESOURCE_OUT}/aboutok.bmp)

# The target cursor: three colours only (magenta = transparent, black, white). The drawing is
# snapped to those three so that the window layer can read it as a monochrome cursor.
set(target_rgba ${KP_CONTENT_SCRATCH}/target.rgba.png)
add_custom_command(OUTPUT ${KP_RESOURCE_OUT}/target.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KP_RESOURCE_OUT} ${KP_CONTENT_SCRATCH}
  COMMAND ${KP_RSVG_CONVERT} -o ${target_rgba} ${KP_CONTENT_SRC}/buttons/target.svg
  COMMAND ${KP_MAGICK}
    ${target_rgba} -write mpr:art +delete
    mpr:art -alpha extract -threshold 50% -write mpr:mask +delete
    mpr:art -alpha off -colorspace Gray -threshold 50% -type TrueColor -write mpr:ink +delete
    mpr:art -alpha off -fill ${KP_KEY} -colorize 100
    mpr:ink mpr:mask -composite -alpha off -type TrueColor BMP3:${KP_RESOURCE_OUT}/target.bmp
  DEPENDS ${KP_CONTENT_SRC}/buttons/target.svg
  COMMENT "Rendering the target cursor"
  VERBATIM)
list(APPEND KP_RESOURCE_NAMES TARGET)
list(APPEND KP_RESOURCE_FILES ${KP_RESOURCE_OUT}/target.bmp)

# The icon at every size the desktops ask for, and the Windows icon holding them all.
# Small sizes come from a simplified drawing that stays crisp at 16 and 32 pixels.
set(KP_ICON_SIZES 16 32 48 64 128 256)
set(icon_pngs)
foreach(size ${KP_ICON_SIZES})
  if(size LESS_EQUAL 32)
    set(icon_svg ${KP_CONTENT_SRC}/icon/kelporan-small.svg)
  else()
    set(icon_svg ${KP_CONTENT_SRC}/icon/kelporan.svg)
  endif()
  add_custom_command(OUTPUT ${KP_ICON_DIR}/kelporan-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KP_ICON_DIR} ${KP_CONTENT_SCRATCH}
    COMMAND ${KP_RSVG_CONVERT} -w ${size} -h ${size} -o ${KP_CONTENT_SCRATCH}/icon-${size}.rgba.png ${icon_svg}
    COMMAND ${KP_MAGICK} ${KP_CONTENT_SCRATCH}/icon-${size}.rgba.png
      -define png:exclude-chunks=date,time -define png:color-type=6 PNG32:${KP_ICON_DIR}/kelporan-${size}.png
    DEPENDS ${icon_svg}
    COMMENT "Rendering the ${size} pixel icon"
    VERBATIM)
  list(APPEND icon_pngs ${KP_ICON_DIR}/kelporan-${size}.png)
endforeach()
add_custom_command(OUTPUT ${KP_ICON_DIR}/kelporan.ico
  COMMAND ${KP_MAGICK} ${icon_pngs} ${KP_ICON_DIR}/kelporan.ico
  DEPENDS ${icon_pngs}
  COMMENT "Writing the Windows icon"
  VERBATIM)
add_custom_target(kp_icons ALL DEPENDS ${icon_pngs} ${KP_ICON_DIR}/kelporan.ico)
list(APPEND KP_RESOURCE_NAMES ICON)
list(APPEND KP_RESOURCE_FILES ${KP_ICON_DIR}/kelporan-64.png)

# The resources as byte arrays in one generated source.
set(KP_RESOURCE_SOURCE ${KP_RESOURCE_OUT}/resources_data.cpp)
string(REPLACE ";" "|" names_arg "${KP_RESOURCE_NAMES}")
string(REPLACE ";" "|" files_arg "${KP_RESOURCE_FILES}")
add_custom_command(OUTPUT ${KP_RESOURCE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DNAMES=${names_arg} -DFILES=${files_arg}
    -DOUTPUT=${KP_RESOURCE_SOURCE} -P ${KP_CONTENT_SRC}/embed.cmake
  DEPENDS ${KP_RESOURCE_FILES} ${KP_CONTENT_SRC}/embed.cmake
  COMMENT "Embedding the program resources"
  VERBATIM)
add_library(kp_resources STATIC ${KP_CONTENT_SRC}/resources.cpp ${KP_RESOURCE_SOURCE})
target_include_directories(kp_resources PUBLIC ${KP_CONTENT_SRC})

# ---------------------------------------------------------------------------------------------
# The resource pack and the help page, built into the game folder.

if(KELPORAN_CONTENT)
  find_program(KP_SOX sox REQUIRED)
  find_program(KP_ABC2MIDI abc2midi REQUIRED)

  set(pack_inputs)

  # Playfield pictures: the backgrounds are plain, the rest keyed over the water they are
  # seen on (the starfish over the title's sand).
  foreach(name title pb)
    kp_content_image(OUTPUT ${KP_CONTENT_OUT}/pictures/${name}.png SVG ${KP_CONTENT_SRC}/pictures/${name}.svg)
    list(APPEND pack_inputs ${KP_CONTENT_OUT}/pictures/${name}.png)
  endforeach()
  foreach(name block paused ready go levelup gameover fish1 fish2)
    kp_content_image(OUTPUT ${KP_CONTENT_OUT}/pictures/${name}.png SVG ${KP_CONTENT_SRC}/pictures/${name}.svg
      KEYED MATTE ${KP_WATER})
    list(APPEND pack_inputs ${KP_CONTENT_OUT}/pictures/${name}.png)
  endforeach()
  kp_content_image(OUTPUT ${KP_CONTENT_OUT}/pictures/starfish.png SVG ${KP_CONTENT_SRC}/pictures/starfish.svg
    KEYED MATTE "#8E8A6E")
  list(APPEND pack_inputs ${KP_CONTENT_OUT}/pictures/starfish.png)

  # Skins and panels: the windows are keyed (their outline), edges blended into the dark
  # rim; the panel pictures are rectangles; the small blocks are keyed over the next-piece
  # panel's water.
  foreach(name frframesh frconfirm frhelp fraboutsh frname frmessage froptions)
    kp_content_image(OUTPUT ${KP_CONTENT_OUT}/skins/${name}.bmp SVG ${KP_CONTENT_SRC}/skins/${name}.svg
      KEYED MATTE ${KP_ABYSS})
    list(APPEND pack_inputs ${KP_CONTENT_OUT}/skins/${name}.bmp)
  endforeach()
  foreach(name frscorebox frlevelbox frtemplow frtemphigh frnextbox)
    kp_content_image(OUTPUT ${KP_CONTENT_OUT}/skins/${name}.bmp SVG ${KP_CONTENT_SRC}/skins/${name}.svg)
    list(APPEND pack_inputs ${KP_CONTENT_OUT}/skins/${name}.bmp)
  endforeach()
  kp_content_image(OUTPUT ${KP_CONTENT_OUT}/skins/frsmallblock.bmp SVG ${KP_CONTENT_SRC}/skins/frsmallblock.svg
    KEYED MATTE ${KP_WATER})
  list(APPEND pack_inputs ${KP_CONTENT_OUT}/skins/frsmallblock.bmp)

  # Sound effects: one recipe script writes them all.
  set(waves down force rotate mark tuit levelup drown ready go sea miss fish dead starfish)
  set(wave_files)
  foreach(name ${waves})
    list(APPEND wave_files ${KP_CONTENT_OUT}/sounds/${name}.wav)
  endforeach()
  add_custom_command(OUTPUT ${wave_files}
    COMMAND sh ${KP_CONTENT_SRC}/sounds/effects.sh ${KP_CONTENT_OUT}/sounds
    DEPENDS ${KP_CONTENT_SRC}/sounds/effects.sh
    COMMENT "Making the sound effects"
    VERBATIM)
  list(APPEND pack_inputs ${wave_files})

  # Music: ABC through abc2midi.
  foreach(name mtitle mpb1 mwinsh mgameover)
    add_custom_command(OUTPUT ${KP_CONTENT_OUT}/music/${name}.mid
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KP_CONTENT_OUT}/music
      COMMAND ${KP_ABC2MIDI} ${KP_CONTENT_SRC}/music/${name}.abc -silent -o ${KP_CONTENT_OUT}/music/${name}.mid
      DEPENDS ${KP_CONTENT_SRC}/music/${name}.abc
      COMMENT "Writing the music ${name}"
      VERBATIM)
    list(APPEND pack_inputs ${KP_CONTENT_OUT}/music/${name}.mid)
  endforeach()

  # The pack.
  add_custom_command(OUTPUT ${KP_CONTENT_OUT}/vodrelsh.manifest
    COMMAND ${CMAKE_COMMAND} -E copy ${KP_CONTENT_SRC}/vodrelsh.manifest ${KP_CONTENT_OUT}/vodrelsh.manifest
    DEPENDS ${KP_CONTENT_SRC}/vodrelsh.manifest
    VERBATIM)
  add_custom_command(OUTPUT ${KELPORAN_GAME_DIR}/vodrelsh.gsl
    COMMAND $<TARGET_FILE:gslpack> build ${KP_CONTENT_OUT}/vodrelsh.manifest ${KELPORAN_GAME_DIR}/vodrelsh.gsl
    DEPENDS gslpack ${KP_CONTENT_OUT}/vodrelsh.manifest ${pack_inputs}
    COMMENT "Packing vodrelsh.gsl"
    VERBATIM)

  # The help page: exactly help.html and its three pictures.
  set(help_dir ${KELPORAN_GAME_DIR}/help)
  add_custom_command(OUTPUT ${help_dir}/help.html
    COMMAND ${CMAKE_COMMAND} -E make_directory ${help_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${KP_CONTENT_SRC}/help/help.html ${help_dir}/help.html
    DEPENDS ${KP_CONTENT_SRC}/help/help.html
    VERBATIM)
  kp_content_image(OUTPUT ${help_dir}/back.jpg SVG ${KP_CONTENT_SRC}/help/back.svg)
  kp_content_image(OUTPUT ${help_dir}/vdtitlesh.gif SVG ${KP_CONTENT_SRC}/help/vdtitlesh.svg)
  kp_content_image(OUTPUT ${help_dir}/check.gif SVG ${KP_CONTENT_SRC}/help/check.svg KEYED MATTE "#F7F1E1")
  set(help_files ${help_dir}/help.html ${help_dir}/back.jpg ${help_dir}/vdtitlesh.gif ${help_dir}/check.gif)

  add_custom_target(kp_content ALL DEPENDS ${KELPORAN_GAME_DIR}/vodrelsh.gsl ${help_files})
endif()
