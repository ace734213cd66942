# Warnings for the program's own code; JUCE comes in as a system include.
add_library(orvane_warnings INTERFACE)
target_compile_options(orvane_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
# GCC 12's optimiser misreports std::string assignment (-Wrestrict) and
# JUCE's ListenerList iterator (-Wdangling-pointer) in Release builds.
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

# orvane_library(NAME SOURCES... [DEPS ...]): one layer of the program, built
# from the sources of the folder it is declared in. The library and its
# dependencies are written down for the layer check (scripts/check-layers),
# which holds every own #include against them.
function(orvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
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
