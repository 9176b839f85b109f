# The question box, the help window and the about box.
kp_add_test(dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp
  LIBS kp_dialogs kp_dx)
# The window layer's event helpers.
target_include_directories(dialogs_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../vcl)
