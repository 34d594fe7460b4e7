# The project's one build vocabulary, shared by the reader's build (the top CMakeLists.txt), the
# web edition's (src/host/web/) and the tools' own (tools/): the language and warnings of every
# target, the magazine's sources, and the steps that make code out of edition/ and the VGA font.
# Include it right after project().
include_guard(GLOBAL)

get_filename_component(ZOL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. REALPATH)
set(ZOL_EDITION ${ZOL_ROOT}/edition)
# The editions' icons are the closing picture's moon: these cells of exit.ans (16x9, 144x144 dots).
set(ZOL_ICON_REGION 63,1,78,9)

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

option(ZOL_WERROR "Treat compiler warnings as errors" OFF)
option(ZOL_SANITIZE "Build everything with the address and undefined-behaviour sanitizers" OFF)
if(ZOL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# A native build of tools/ whose ansconv and glyphs/zolglyphs generate the code, for a build whose
# own programs cannot run here (the web edition, Windows, other machines); empty: the tools are
# built here.
set(ZOL_NATIVE_TOOLS "" CACHE PATH "A native build of tools/ (cmake -S tools) to generate code with")

set(ZOL_WARNINGS -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)

# Gives a target of ours the project's warnings (errors with ZOL_WERROR).
function(zol_target target)
  target_compile_options(${target} PRIVATE ${ZOL_WARNINGS} $<$<BOOL:${ZOL_WERROR}>:-Werror>)
endfunction()

# Makes a target a program that runs the magazine: the project's warnings, and the disk of this
# system (the library zoldisk), which the program links itself so that the core stays free of it.
function(zol_program target)
  zol_target(${target})
  target_link_libraries(${target} PRIVATE zoldisk)
endfunction()

# The disk behind the PC's file calls on this build's system.
set(ZOL_DISK_SOURCES ${ZOL_ROOT}/src/disk/LockWait.cpp ${ZOL_ROOT}/src/disk/Pace.cpp)
if(WIN32)
  list(APPEND ZOL_DISK_SOURCES ${ZOL_ROOT}/src/disk/Win32Disk.cpp)
else()
  list(APPEND ZOL_DISK_SOURCES ${ZOL_ROOT}/src/disk/PosixDisk.cpp)
endif()

# Declares the library of a layer, zol<name>: the sources of its folder of src/ (FOLDER, else the
# name; EXCLUDE leaves some out) and SOURCES, linking only the layers it may use (USES; what links
# a layer gets those too). ARCHITECTURE.md's table of layers is the law; tests/Layers.cmake holds
# every include to it.
function(zol_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "SOURCES;USES;EXCLUDE")
  if(NOT arg_FOLDER)
    set(arg_FOLDER ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ZOL_ROOT}/src/${arg_FOLDER}/*.cpp)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources ${ZOL_ROOT}/src/${arg_FOLDER}/${excluded})
  endforeach()
  add_library(zol${name} STATIC ${sources} ${arg_SOURCES})
  target_include_directories(zol${name} PUBLIC ${ZOL_ROOT}/src)
  target_link_libraries(zol${name} PUBLIC ${arg_USES})
  zol_target(zol${name})
endfunction()

# The PC and what its VGA shows (its colours, its blink clock): the layers the tools use too.
function(zol_add_pc)
  zol_layer(platform)
  zol_layer(vga USES zolplatform)
endfunction()

# The PC, the magazine's own layers with the edition's pictures and article banks (generated into
# the folder generated), the disk of this system, and what every host shares (starting the
# magazine, the wheel's rows) with the headless host. Every build of the reader declares these.
function(zol_add_magazine generated)
  zol_add_pc()
  zol_generate_edition(edition ${generated})
  zol_layer(screen USES zolplatform)
  zol_layer(art USES zolscreen SOURCES ${edition})
  zol_layer(state USES zolscreen)
  zol_layer(index USES zolstate)
  zol_layer(list USES zolstate)
  zol_layer(viewer USES zolart)
  zol_layer(shell USES zolindex zollist zolviewer)

  # Linked by each program rather than by a layer (zol_program), so that every system brings its
  # own.
  add_library(zoldisk OBJECT ${ZOL_DISK_SOURCES})
  target_link_libraries(zoldisk PUBLIC zolplatform)
  zol_target(zoldisk)

  zol_layer(hosts FOLDER host EXCLUDE Main.cpp USES zolshell)
  zol_layer(headless FOLDER host/headless USES zolhosts)
endfunction()

# The terminal's portable half: VT sequences out, keys in, for the POSIX terminal and the Windows
# console.
function(zol_add_vt)
  zol_layer(vt USES zolvga)
endfunction()

# The renderer, cells to the VGA's pixels, with the glyph table rasterised into generated.
function(zol_add_render generated)
  zol_generate_glyphs(${generated}/VgaGlyphs.cpp)
  zol_layer(render USES zolvga SOURCES ${generated}/VgaGlyphs.cpp)
endfunction()

# The Windows console host; its Win32 side (the console itself) only where it is built for
# Windows, so that the rest is tested here over a console of the tests' own.
function(zol_add_console_host)
  set(exclude Main.cpp)
  if(NOT WIN32)
    list(APPEND exclude Win32Device.cpp)
  endif()
  zol_layer(console FOLDER host/console EXCLUDE ${exclude} USES zolvt zolhosts)
endfunction()

# The web host; its page's side (emscripten's calls, drawn by the renderer) only where emscripten
# builds it, so that its keys and text are tested by every build's suites.
function(zol_add_web_host)
  if(EMSCRIPTEN)
    zol_layer(web FOLDER host/web EXCLUDE Main.cpp USES zolhosts zolrender)
  else()
    zol_layer(web FOLDER host/web EXCLUDE Main.cpp WebHost.cpp USES zolhosts)
  endif()
endfunction()

# Sets var to the command of a generator: the native build's program where one was given, else
# the target of this build.
function(zol_generator var target path)
  if(ZOL_NATIVE_TOOLS)
    if(NOT EXISTS ${ZOL_NATIVE_TOOLS}/${path})
      message(FATAL_ERROR "ZOL_NATIVE_TOOLS (${ZOL_NATIVE_TOOLS}) has no ${path}: build it first "
                          "(cmake --build ${ZOL_NATIVE_TOOLS} --target ${target})")
    endif()
    set(${var} ${ZOL_NATIVE_TOOLS}/${path} PARENT_SCOPE)
  else()
    set(${var} ${target} PARENT_SCOPE)
  endif()
endfunction()

# Converts the edition's pictures and articles into constant data in out; sets var to the
# generated sources, which are compiled without warnings (they are data).
function(zol_generate_edition var out)
  zol_generator(ansconv ansconv ansconv)
  file(GLOB_RECURSE art_files CONFIGURE_DEPENDS ${ZOL_EDITION}/*.ans)
  set(sources ${out}/Pictures.cpp ${out}/Banks.cpp)
  add_custom_command(
    OUTPUT ${sources}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${ansconv} generate --layout ${ZOL_EDITION}/layout.txt
            --index ${ZOL_EDITION}/index.dat --out ${out}
    DEPENDS ${ansconv} ${ZOL_EDITION}/layout.txt ${ZOL_EDITION}/index.dat ${art_files}
    COMMENT "Converting the edition's artwork"
    VERBATIM)
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "-w")
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# Finds the IBM VGA 9x16 face (Debian's fonts-pc) on the build machine, also when the build looks
# for everything else in another machine's root.
function(zol_find_vga_font)
  find_file(ZOL_VGA_FONT Px_IBM_VGA9.ttf
    PATHS /usr/share/fonts/pc /usr/share/fonts/truetype/pc /usr/local/share/fonts/pc
    NO_CMAKE_FIND_ROOT_PATH
    DOC "The IBM VGA 9x16 face the renderer's glyphs are rasterised from")
  if(NOT ZOL_VGA_FONT)
    message(FATAL_ERROR "The renderer's glyphs come from the IBM VGA 9x16 face Px_IBM_VGA9.ttf "
                        "(Debian: apt-get install fonts-pc), or pass -DZOL_VGA_FONT=/path/to/it")
  endif()
endfunction()

# Rasterises the VGA face into the renderer's glyph table at out (a .cpp file).
function(zol_generate_glyphs out)
  zol_find_vga_font()
  zol_generator(zolglyphs zolglyphs glyphs/zolglyphs)
  get_filename_component(folder ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${zolglyphs} ${ZOL_VGA_FONT} ${out}
    DEPENDS ${zolglyphs} ${ZOL_VGA_FONT}
    COMMENT "Rasterising the VGA glyphs"
    VERBATIM)
endfunction()

# Appends the edition's index file to a built program (or, with a section name, puts it in a
# WebAssembly module as its last section), checked against the length built into the program.
function(zol_append_index target program output)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "WASM_SECTION" "")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DINDEX=${ZOL_EDITION}/index.dat
            -DLENGTH_HEADER=${ZOL_ROOT}/src/shell/Edition.h -DWASM_SECTION=${arg_WASM_SECTION}
            -DOUTPUT=${output} -P ${ZOL_ROOT}/cmake/AppendIndex.cmake
    VERBATIM)
endfunction()

# GoogleTest for the suites: this machine's, or in a build for another machine (other Linux
# machines, Windows), built here from its source (Debian's googletest) by the target's compiler.
macro(zol_find_googletest)
  if(CMAKE_CROSSCOMPILING)
    set(ZOL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
        "GoogleTest's source, built for the target (Debian: googletest)")
    if(NOT EXISTS ${ZOL_GOOGLETEST_SOURCE}/CMakeLists.txt)
      message(FATAL_ERROR "A build for another machine builds GoogleTest from its source "
                          "(Debian: apt-get install googletest), or pass -DZOL_GOOGLETEST_SOURCE")
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "GoogleTest's mocking library is not used by the core suites")
    set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest is built for the suites only")
    add_subdirectory(${ZOL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest_main)  # older GoogleTests name them only gtest, gtest_main
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
endmacro()
