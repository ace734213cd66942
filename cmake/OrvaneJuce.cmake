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
