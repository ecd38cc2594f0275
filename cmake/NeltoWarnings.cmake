# Warnings are on for every target of ours. They are fatal where CMAKE_COMPILE_WARNING_AS_ERROR is
# on (the presets and CI), not in a packager's plain build, whose compiler or flags may find
# more than ours do. -Wnull-dereference is left out: with GCC 12 at -O2 it reports libstdc++'s own
# stream buffers.
function(nelto_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough)
endfunction()

# A library of one folder: nelto_library(name SOURCES ... DEPS ...)
function(nelto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  nelto_warnings(${name})
endfunction()
