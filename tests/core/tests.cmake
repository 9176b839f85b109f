# Tests of the running game without a window: the overlays' and the title sprites' motion on
# hand-made pictures (drawn through the playfield painter where a test looks at pixels).
kp_add_test(kp_sprites_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/overlays_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fish_test.cpp
  LIBS kp_core kp_playfield)
target_include_directories(kp_sprites_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/dx)

# The game played through its commands and frames, linked with the core alone: no window
# layer, no HTML view, no drawing. That it links at all shows the core needs nothing else.
kp_add_test(kp_core_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/game_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/replay_test.cpp
  LIBS kp_core)
target_include_directories(kp_core_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The same, checked on the build's own record of what kp_core links, so that a dependency
# on a window-side library stops the configuration even before anything is built.
function(kp_link_closure target out)
  set(seen ${${out}})
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${property})
    if(NOT libs)
      continue()
    endif()
    foreach(lib IN LISTS libs)
      # $<LINK_ONLY:x> and the like name x as well.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" lib "${lib}")
      if(TARGET ${lib} AND NOT lib IN_LIST seen)
        list(APPEND seen ${lib})
        kp_link_closure(${lib} seen)
      endif()
    endforeach()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(kp_core_links "")
kp_link_closure(kp_core kp_core_links)
foreach(window_side kp_vcl kp_htmlview kp_dxform kp_panels kp_playfield kp_shell)
  if(window_side IN_LIST kp_core_links)
    message(FATAL_ERROR "kp_core links ${window_side}: the running game must build without the window's libraries")
  endif()
endforeach()

# The cost of one title frame and one game-over frame.
kp_add_benchmark(bench_sprites SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sprites.cpp LIBS kp_core kp_playfield)
if(TARGET bench_sprites)
  target_include_directories(bench_sprites PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/dx)
endif()
