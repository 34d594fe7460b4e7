# The window host: the reader in a window of its own through SDL2, drawn by the renderer. SDL2's
# headers are needed to build it; the library itself is loaded only when a window is wanted.
# Included from the top CMakeLists.txt after zolcore and zolrender exist.
find_path(ZOL_SDL2_INCLUDE_DIR SDL2/SDL.h)
if(NOT ZOL_SDL2_INCLUDE_DIR)
  message(FATAL_ERROR "The window host needs SDL2's headers to build (Debian: apt-get install "
                      "libsdl2-dev); the reader loads SDL2 only when it opens a window")
endif()
file(GLOB ZOL_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Window*.cpp)
add_library(zolwindow STATIC ${ZOL_WINDOW_SOURCES})
target_include_directories(zolwindow PUBLIC ${ZOL_SDL2_INCLUDE_DIR})
target_link_libraries(zolwindow PUBLIC zolcore zolrender ${CMAKE_DL_LIBS})
target_compile_options(zolwindow PRIVATE ${ZOL_WARNINGS})
