# Helpers that keep each folder's CMakeLists short.
#
# A folder holds include/<folder>/ (what others may use), src/ and tests/. What of Corvel a
# target uses comes from the layer table (cmake/layers.txt, read by CorvelLayers.cmake); what a
# helper's DEPENDS names is outside libraries only.
# The sources of every target are its files in the layer table (corvel_files).
# corvel_library(NAME <name> [SHARED] DEPENDS <outside...> PRIVATE_DEPENDS <outside...>) builds
# one library, its public headers in include/, its private ones in src/.
# corvel_tests(NAME <name> [FOLDER <folder>] DEPENDS <outside...>) builds one GoogleTest program,
# which ctest runs whole: the test main puts the stand-in back after every case, and one process
# per program spares the sanitizers' start-up for each of hundreds of cases (most of the test
# run's time when every case had its own). A failing case shows in the program's output.
# GoogleTest's header, most of each test source's parse, is compiled once per program. Tests are
# not fuzzed, so they go without the fuzzer's coverage instrumentation, which costs a test source
# half its compile time again.
# corvel_resources(TARGET <target> SOURCE <file.rsrc> SYMBOL <name>) compiles a resource file
# with hostrc into the target, as a std::span<const CompiledResource> named <name>; the files
# beside it (pictures it names) are compiled again when they change. The project's version
# stands for @VERSION@ in its PLUGIN line.

function(corvel_library)
    cmake_parse_arguments(ARG "SHARED" "NAME" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    corvel_files(ROW ${ARG_NAME} OUT sources)
    if(ARG_SHARED)
        add_library(${ARG_NAME} SHARED ${sources})
    else()
        add_library(${ARG_NAME} STATIC ${sources})
    endif()
    target_include_directories(${ARG_NAME}
        PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
        PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
    corvel_include_folders(TARGET ${ARG_NAME} FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}/include")
    corvel_use_layers(TARGET ${ARG_NAME})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

function(corvel_tests)
    cmake_parse_arguments(ARG "" "NAME;FOLDER" "DEPENDS" ${ARGN})
    if(NOT CORVEL_TESTS)
        return()
    endif()
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER tests)
    endif()
    corvel_files(ROW ${ARG_NAME} OUT sources)
    add_executable(${ARG_NAME} ${sources})
    target_include_directories(${ARG_NAME} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}")
    corvel_use_layers(TARGET ${ARG_NAME})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} host_test_main GTest::gtest)
    target_precompile_headers(${ARG_NAME} PRIVATE <gtest/gtest.h>)
    # Without its time stamp the header compiles to the same bytes each time, which the cache needs.
    target_compile_options(${ARG_NAME} PRIVATE $<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>)
    if(CORVEL_FUZZ)
        target_compile_options(${ARG_NAME} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${CORVEL_TEST_TIMEOUT})
endfunction()

function(corvel_resources)
    cmake_parse_arguments(ARG "" "TARGET;SOURCE;SYMBOL" "" ${ARGN})
    get_filename_component(name "${ARG_SOURCE}" NAME_WE)
    set(input "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE}")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}_rsrc.cpp")
    get_filename_component(folder "${input}" DIRECTORY)
    file(GLOB beside CONFIGURE_DEPENDS "${folder}/*")
    add_custom_command(OUTPUT "${output}"
        COMMAND hostrc "${input}" "${output}" ${ARG_SYMBOL} "${PROJECT_VERSION}"
        DEPENDS hostrc ${beside}
        COMMENT "Compiling the resources of ${ARG_SOURCE}")
    target_sources(${ARG_TARGET} PRIVATE "${output}")
endfunction()
