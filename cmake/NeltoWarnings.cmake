# Warnings are on for every target of ours. They are fatal where CMAKE_COMPILE_WARNING_AS_ERROR is
# on (the presets and CI), not in a packager's plain build, whose compiler or flags may find
# more than ours do. -Wnull-dereference is left out: with GCC 12 at -O2 it reports libstdc++'s own
# stream buffers.
function(nelto_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough)
endfunction()
