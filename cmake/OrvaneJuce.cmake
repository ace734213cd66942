# JUCE from the system, compiled once into one static library that the
# program and every test link. Only the modules the program uses: each of the
# others costs a minute of compiling in every build.
# Debian's package only accepts an exact version request, so ask for any and check.
find_package(JUCE CONFIG REQUIRED)
if(JUCE_VERSION VERSION_LESS 7 OR NOT JUCE_VERSION VERSION_LESS 8)
    message(FATAL_ERROR "JUCE 7 is required, found ${JUCE_VERSION}")
endif()
find_package(PkgConfig REQUIRED)
# Debian's JUCE uses the system codecs, image libraries and zlib; HTTPS goes through libcurl.
pkg_check_modules(ORVANE_JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET ogg vorbis vorbisenc vorbisfile flac libpng libjpeg zlib libcurl)

# juce_core is compiled from a copy in the build folder with our patches
# (cmake/juce-patches, each saying what it mends) applied; the other modules
# and every header the program includes stay Debian's, which the patches
# leave as they are. Made again only when the module or a patch changed, and
# then only the files whose text changed are written, so that the build
# recompiles juce_core exactly when its text changed; a patch that no longer
# applies stops the configure.
get_target_property(_orvane_juce_modules juce_core INTERFACE_JUCE_MODULE_PATH)
file(GLOB _orvane_juce_patches CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch)
file(GLOB_RECURSE _orvane_juce_core_files LIST_DIRECTORIES FALSE RELATIVE ${_orvane_juce_modules}
     ${_orvane_juce_modules}/juce_core/*)
set(_orvane_juce_key "${_orvane_juce_modules}")
foreach(_file IN LISTS _orvane_juce_core_files)
    file(TIMESTAMP ${_orvane_juce_modules}/${_file} _stamp "%s" UTC)
    string(APPEND _orvane_juce_key ";${_file}=${_stamp}")
endforeach()
foreach(_patch IN LISTS _orvane_juce_patches)
    file(SHA256 ${_patch} _hash)
    string(APPEND _orvane_juce_key ";${_patch}=${_hash}")
endforeach()
string(SHA256 _orvane_juce_key "${_orvane_juce_key}")
list(TRANSFORM _orvane_juce_core_files PREPEND ${_orvane_juce_modules}/ OUTPUT_VARIABLE _originals)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_originals})
set(_orvane_juce_copy ${CMAKE_BINARY_DIR}/juce_modules)
set(_orvane_juce_stamp ${_orvane_juce_copy}/patched)
set(_done)
if(EXISTS ${_orvane_juce_stamp})
    file(READ ${_orvane_juce_stamp} _done)
endif()
if(NOT _done STREQUAL _orvane_juce_key)
    find_program(ORVANE_PATCH patch REQUIRED)
    set(_staging ${CMAKE_BINARY_DIR}/juce_modules.staging)
    file(REMOVE_RECURSE ${_staging} ${_orvane_juce_stamp})
    file(COPY ${_orvane_juce_modules}/juce_core DESTINATION ${_staging})
    foreach(_patch IN LISTS _orvane_juce_patches)
        execute_process(COMMAND ${ORVANE_PATCH} --binary -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                                -r - -d ${_staging} -i ${_patch}
                        RESULT_VARIABLE _failed OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
        if(_failed)
            file(REMOVE_RECURSE ${_staging})
            message(FATAL_ERROR "${_patch} does not apply to JUCE ${JUCE_VERSION} in ${_orvane_juce_modules}:\n"
                                "${_said}Make the patch again for this JUCE, or drop it where this JUCE mends the fault itself.")
        endif()
    endforeach()
    foreach(_file IN LISTS _orvane_juce_core_files)
        get_filename_component(_folder ${_orvane_juce_copy}/${_file} DIRECTORY)
        file(MAKE_DIRECTORY ${_folder})
        file(COPY_FILE ${_staging}/${_file} ${_orvane_juce_copy}/${_file} RESULT _failed ONLY_IF_DIFFERENT)
        if(_failed)
            message(FATAL_ERROR "cannot copy ${_file} of JUCE into ${_orvane_juce_copy}: ${_failed}")
        endif()
    endforeach()
    file(REMOVE_RECURSE ${_staging})
    file(WRITE ${_orvane_juce_stamp} "${_orvane_juce_key}")
endif()
get_target_property(_sources juce_core INTERFACE_SOURCES)
list(TRANSFORM _sources REPLACE "^${_orvane_juce_modules}/juce_core/" "${_orvane_juce_copy}/juce_core/"
     OUTPUT_VARIABLE _patched_sources)
if(_patched_sources STREQUAL _sources)
    message(FATAL_ERROR "juce_core's sources (${_sources}) are not in ${_orvane_juce_modules}/juce_core")
endif()
set_property(TARGET juce_core PROPERTY INTERFACE_SOURCES ${_patched_sources})

add_library(orvane_juce STATIC)
target_link_libraries(orvane_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_osc
        # The Scene Builder's preview (it brings juce_gui_extra with it).
        juce::juce_opengl
    PUBLIC
        PkgConfig::ORVANE_JUCE_SYSTEM_LIBS)
# Not juce_recommended_config_flags: its "-g -O0" would come after our own
# flags in every target and undo the line-tables-only builds. CMake's Debug
# and Release flags give the same optimisation.

target_compile_definitions(orvane_juce
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_PLUGINHOST_VST3=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_JACK=0
        $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
        $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>
    INTERFACE
        $<TARGET_PROPERTY:orvane_juce,COMPILE_DEFINITIONS>)
target_include_directories(orvane_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:orvane_juce,INCLUDE_DIRECTORIES>)
# JUCE's own sources are not ours to warn about.
target_compile_options(orvane_juce PRIVATE -w)
# Optimised in every build: the tests spend much of their time in JUCE's
# drawing and strings, which unoptimised take a sixth more of a sanitizer
# run's processor time; JUCE's assertions stay on in a debug build.
target_compile_options(orvane_juce PRIVATE -O2)
