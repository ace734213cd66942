# Warnings for the program's own code; JUCE comes in as a system include.
# A warning fails the build, so none comes back unseen.
add_library(orvane_warnings INTERFACE)
target_compile_options(orvane_warnings INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers)
# GCC 12's optimiser misreports std::string assignment (-Wrestrict) and
# JUCE's ListenerList iterator (-Wdangling-pointer) in Release builds.
# In a unity batch every source is an included file, and GCC would take a
# class of one that holds a file-local type for a header's.
if(ORVANE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(orvane_warnings INTERFACE -Wno-subobject-linkage)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(orvane_warnings INTERFACE -Wno-restrict -Wno-dangling-pointer)
endif()

# The program's version, written once in project(), and its name; the code
# reads them from here.
add_library(orvane_version INTERFACE)
target_compile_definitions(orvane_version INTERFACE
    ORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    ORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    ORVANE_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    ORVANE_VERSION_TEXT="${PROJECT_VERSION}"
    ORVANE_PROGRAM_NAME="${ORVANE_PROGRAM_NAME}")

# Sources that compile alone: their file-local names clash with a neighbour's
# in a batch (paths from the source root).
include(OrvaneUnityAlone)

# orvane_unity(TARGET [BATCH n]): batches the target's sources as ORVANE_UNITY
# says, n sources a batch (ORVANE_UNITY_BATCH unless given).
function(orvane_unity target)
    cmake_parse_arguments(ARG "" "BATCH" "" ${ARGN})
    if(NOT ARG_BATCH)
        set(ARG_BATCH ${ORVANE_UNITY_BATCH})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${ORVANE_UNITY} UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
    if(NOT ORVANE_UNITY)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(alone)
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
        if(relative IN_LIST ORVANE_UNITY_ALONE)
            list(APPEND alone "${path}")
        endif()
    endforeach()
    if(alone)
        set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# orvane_library(NAME SOURCES... [DEPS ...]): one layer of the program, built
# from the sources of the folder it is declared in. The library and its
# dependencies are written down for the layer check (scripts/check-layers),
# which holds every own #include against them.
function(orvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    orvane_unity(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE orvane_warnings)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    list(JOIN ARG_DEPS " " deps)
    set_property(GLOBAL APPEND PROPERTY ORVANE_LAYER_LINES "${name} ${folder} ${deps}")
endfunction()

# orvane_aggregate(NAME DEPS ...): one name for the libraries of a layer's
# areas, for the layers above that use all of them.
function(orvane_aggregate name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    list(JOIN ARG_DEPS " " deps)
    set_property(GLOBAL APPEND PROPERTY ORVANE_LAYER_LINES "${name} ${folder} ${deps}")
endfunction()

# Writes the libraries, their folders and dependencies for the layer check.
function(orvane_write_layers)
    get_property(lines GLOBAL PROPERTY ORVANE_LAYER_LINES)
    list(JOIN lines "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${text}\n")
endfunction()
