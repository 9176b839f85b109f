# The side panels: next piece, score, level and the temperature gauge, painted on the main
# window's image controls from the named items' pictures; and the high-score table the title
# screen shows on the playfield.
add_library(kp_panels STATIC
  ${CMAKE_CURRENT_LIST_DIR}/nextbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scorebox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panelitems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scoreboard.cpp)
target_include_directories(kp_panels PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_panels PUBLIC kp_core kp_rules kp_vcl kp_data)
