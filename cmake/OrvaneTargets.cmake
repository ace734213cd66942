# Warnings for the program's own code; JUCE comes in as a system include.
add_library(orvane_warnings INTERFACE)
target_compile_options(orvane_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers)

# orvane_library(NAME SOURCES... [DEPS ...]): one layer of the program.
function(orvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE orvane_warnings)
endfunction()
