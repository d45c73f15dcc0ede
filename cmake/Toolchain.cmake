# Compiler settings shared by every target.

# The compiler cache, when there is one, in its own folder outside the checkout (ccache's
# default, or CCACHE_DIR). Test programs include a precompiled header, which the cache takes only
# when told that the header's compile-time macros and definitions are in the hash already. The
# cache learns a source's headers from the compiler's dependency file (depend mode) rather than
# from a run of the preprocessor of its own, which would add a fifth to every cold compile.
# Paths under the checkout are hashed as relative ones; a build with debug information also
# hashes its build folder, so the same checkout's next build finds what this one compiled.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(ccache_launcher "${CMAKE_COMMAND}" -E env "CCACHE_SLOPPINESS=pch_defines,time_macros"
                        CCACHE_DEPEND=1 "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()

add_compile_options(
    -Wall -Wextra -Wpedantic
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
    -Wundef -Wcast-qual -Wmissing-declarations -Wformat=2)
# Every build type builds warning-free with the Debian GCC and Clang; scripts/test and CI build
# with CORVEL_WERROR so that a new warning fails them, while a person's build only reports it.
if(CORVEL_WERROR)
    add_compile_options(-Werror)
endif()

# GCC 12 reports impossible overlaps inside std::string's own copies at -O2 and above
# (-Wrestrict on string concatenation and replace); the warning says nothing about our code.
# Once optimised, its -Wmaybe-uninitialized also reads a moved-in short string's inline buffer as
# unset, its -Warray-bounds reads a copy into that buffer as one past its end (any string
# built with operator+ or from a table of cases), and its -Wstringop-overflow and
# -Wstringop-overread read the same copies as writes or reads past a short buffer, so these
# are off in the optimised builds of those versions; debug builds and clang keep them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>
                        $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds>
                        $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow>
                        $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overread>)
endif()

# The sanitizer build: AddressSanitizer and UBSan, in one build for the tests and the fuzz
# targets alike. With CORVEL_FUZZ (clang only) every source also gets libFuzzer's coverage
# instrumentation (fuzzer-no-link), so the same objects link into the tests and, with the
# fuzzer's main, into each fuzz target (fuzz/CMakeLists.txt); the sanitizers' runtime keeps the
# coverage hooks quiet in the programs that have no fuzzer.
if(CORVEL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz targets need clang: configure with CXX=clang++")
    endif()
    set(CORVEL_SANITIZE ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(CORVEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(CORVEL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Clang leaves a sanitizer's runtime to the program, so a shared library's sanitizer names
# resolve only when the program loads it; elsewhere the plug-ins are linked with every name
# resolved (--no-undefined), so that a missing one fails the link rather than the host's load.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (CORVEL_SANITIZE OR CORVEL_TSAN))
    set(CORVEL_LINK_NO_UNDEFINED OFF)
else()
    set(CORVEL_LINK_NO_UNDEFINED ON)
endif()
