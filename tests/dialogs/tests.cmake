# The question box, the help window and the about box.
kp_add_test(dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp
  LIBS kp_dialogs kp_dx)
# The window layer's event helpers.
target_include_directories(dialogs_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../vcl)
# The name box of a new high score.
kp_add_test(nameentry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/nameentry_test.cpp
  LIBS kp_dialogs kp_dx)
target_include_directories(nameentry_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../vcl)
# Under the real (virtual) X display, with the skins of the built pack.
if(TARGET kp_content)
  kp_add_test(dialogs_x11_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_x11_test.cpp
    LIBS kp_dialogs kp_data
    ENV ""
    LABELS x11)
  target_include_directories(dialogs_x11_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/vcl)
  add_dependencies(dialogs_x11_test kp_content)
endif()
# The message box.
kp_add_test(message_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/message_test.cpp
  LIBS kp_dialogs kp_dx)
target_include_directories(message_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../vcl)
