# The basic classes every layer shares: exceptions, streams, colours.
add_library(kp_base STATIC ${CMAKE_CURRENT_LIST_DIR}/vclclasses.cpp)
target_include_directories(kp_base PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_base PUBLIC PkgConfig::SDL2)
