# Reads the layer table (cmake/layers.txt) and gives targets their Corvel dependencies from it.
#
# corvel_use_layers(TARGET <target> [ROW <name>]) links the target to what the table names for
# it (the row of the target's own name unless ROW says another): its links, the include folders
# of targets it takes the headers of, and the include folders of the single
# headers it still includes across a layer. A library passes its links and crossings on to
# whoever links it, and keeps the folders it takes headers from to itself: whoever links it links
# those libraries too. A program keeps everything to itself. A target the table does not name
# stops the configuration.
#
# corvel_include_folders(TARGET <target> FOLDERS <folders...>) records the folders of a target's
# public headers, for the targets that take its headers only.

set(CORVEL_LAYER_TABLE "${CMAKE_CURRENT_LIST_DIR}/layers.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CORVEL_LAYER_TABLE}")
file(STRINGS "${CORVEL_LAYER_TABLE}" corvel_layer_lines)
foreach(line IN LISTS corvel_layer_lines)
    if(line MATCHES "^[ \t]*(#|$)")
        continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z0-9_.-]+)( (headers|crossing))?:(.*)$")
        message(FATAL_ERROR "cmake/layers.txt: cannot read the line \"${line}\"")
    endif()
    set(row "${CMAKE_MATCH_1}")
    set(kind "${CMAKE_MATCH_3}")
    if(kind STREQUAL "")
        set(kind "links")
    endif()
    separate_arguments(entries UNIX_COMMAND "${CMAKE_MATCH_4}")
    set_property(GLOBAL PROPERTY "CORVEL_LAYER_ROW_${row}" TRUE)
    set_property(GLOBAL APPEND PROPERTY "CORVEL_LAYER_${kind}_${row}" ${entries})
endforeach()

function(corvel_include_folders)
    cmake_parse_arguments(ARG "" "TARGET" "FOLDERS" ${ARGN})
    set_property(TARGET ${ARG_TARGET} PROPERTY CORVEL_INCLUDE_FOLDERS ${ARG_FOLDERS})
endfunction()

function(corvel_use_layers)
    cmake_parse_arguments(ARG "" "TARGET;ROW" "" ${ARGN})
    if(NOT ARG_ROW)
        set(ARG_ROW "${ARG_TARGET}")
    endif()
    get_property(known GLOBAL PROPERTY "CORVEL_LAYER_ROW_${ARG_ROW}")
    if(NOT known)
        message(FATAL_ERROR "cmake/layers.txt names no layer for ${ARG_ROW}: add its line there")
    endif()
    get_target_property(type ${ARG_TARGET} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(scope PRIVATE)
    else()
        set(scope PUBLIC)
    endif()
    foreach(kind links headers crossing)
        get_property(${kind} GLOBAL PROPERTY "CORVEL_LAYER_${kind}_${ARG_ROW}")
    endforeach()
    if(links)
        target_link_libraries(${ARG_TARGET} ${scope} ${links})
    endif()
    foreach(library IN LISTS headers)
        target_include_directories(${ARG_TARGET} PRIVATE "$<TARGET_PROPERTY:${library},CORVEL_INCLUDE_FOLDERS>")
    endforeach()
    foreach(header IN LISTS crossing)
        string(REGEX MATCH "^[^/]+" folder "${header}")
        if(NOT header MATCHES "/src/")
            target_include_directories(${ARG_TARGET} ${scope} "${PROJECT_SOURCE_DIR}/${folder}/include")
        endif()
    endforeach()
endfunction()
