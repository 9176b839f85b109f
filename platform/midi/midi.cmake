# The MIDI layer: piece data, track outputs, the timed player and the built-in FluidSynth
# synthesizer behind output port 0, which renders into the playfield layer's mixer.
#
# FluidSynth is loaded with dlopen when the first synthesizer is made, so the game starts
# without it and its own dependencies; the build uses its headers only, and the library's
# file name (its SONAME) is taken from the library found at configure time.
if(NOT DEFINED KP_FLUIDSYNTH_SONAME)
  find_library(KP_FLUIDSYNTH_LIBRARY NAMES fluidsynth HINTS ${FLUIDSYNTH_LIBRARY_DIRS} REQUIRED)
  find_program(KP_OBJDUMP NAMES objdump REQUIRED)
  execute_process(COMMAND ${KP_OBJDUMP} -p ${KP_FLUIDSYNTH_LIBRARY} OUTPUT_VARIABLE kp_fluid_headers)
  string(REGEX MATCH "SONAME +([^ \n]+)" kp_fluid_soname "${kp_fluid_headers}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No SONAME in ${KP_FLUIDSYNTH_LIBRARY}")
  endif()
  set(KP_FLUIDSYNTH_SONAME ${CMAKE_MATCH_1} CACHE STRING "The FluidSynth library the synthesizer loads")
endif()

add_library(kp_midi STATIC
  ${CMAKE_CURRENT_LIST_DIR}/mididata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midisynth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfsubset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midioutputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiplayer.cpp)
target_include_directories(kp_midi PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_include_directories(kp_midi SYSTEM PRIVATE ${FLUIDSYNTH_INCLUDE_DIRS})
target_compile_definitions(kp_midi PRIVATE KP_FLUIDSYNTH_SONAME="${KP_FLUIDSYNTH_SONAME}")
target_link_libraries(kp_midi PUBLIC kp_dx kp_base Threads::Threads ${CMAKE_DL_LIBS})

# The package that holds the library, for the game's package to depend on: the package
# tools see no link to it.
if(NOT DEFINED KP_FLUIDSYNTH_PACKAGE)
  set(kp_fluid_package "")
  find_program(KP_DPKG_QUERY dpkg-query)
  if(KP_DPKG_QUERY)
    get_filename_component(kp_fluid_file ${KP_FLUIDSYNTH_LIBRARY} REALPATH)
    execute_process(COMMAND ${KP_DPKG_QUERY} -S ${kp_fluid_file} OUTPUT_VARIABLE kp_fluid_owner ERROR_QUIET)
    string(REGEX MATCH "^([^:,]+)" kp_fluid_package "${kp_fluid_owner}")
  endif()
  set(KP_FLUIDSYNTH_PACKAGE "${kp_fluid_package}" CACHE STRING "The Debian package of the FluidSynth library")
endif()
