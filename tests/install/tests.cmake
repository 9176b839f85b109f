# The system-wide install and where an installed game keeps its settings.
kp_add_test(kp_userfiles_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/userfiles_test.cpp LIBS kp_data kp_base)

if(KELPORAN_CONTENT)
  add_test(NAME install_package COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_package PROPERTIES TIMEOUT 300 LABELS install)
endif()
