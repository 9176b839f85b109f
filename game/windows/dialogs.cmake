# The question box, the help window, the about box, the name box of a new high score and the
# message box.
add_library(kp_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/confirm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aboutsh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nameentry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message.cpp)
target_include_directories(kp_dialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_dialogs PUBLIC kp_formutil kp_htmlview kp_data kp_panels kp_resources kp_vcl)
