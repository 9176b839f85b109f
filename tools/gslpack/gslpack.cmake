# gslpack: the pack authors' tool (build, list, extract resource packs).
add_library(kp_gslpack STATIC ${CMAKE_CURRENT_LIST_DIR}/packtool.cpp)
target_include_directories(kp_gslpack PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_gslpack PUBLIC kp_data PRIVATE PkgConfig::SDL2_IMAGE ZLIB::ZLIB)

add_executable(gslpack ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(gslpack PRIVATE kp_gslpack)
