# Precompiled JUCE headers. Nearly every own source reaches JUCE's core
# modules, and parsing them costs more than most of the sources themselves.
# The headers are precompiled twice per build (PIC for the libraries, PIE for
# the executables: GCC refuses a PCH built with the other one), and every own
# target reuses one of the two. Sources that reach no JUCE header are left
# without it, since loading the PCH costs them more than it saves.
#
# -DORVANE_PCH=OFF builds without it; every source still includes what it
# uses, which that build checks.
# A Release build (the program alone, as scripts/run builds it) goes without:
# on two cores its headers saved some 3 % of the first build's time and made
# the build folder eight times larger (606 MB against 78 MB).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(_orvane_pch_default OFF)
else()
    set(_orvane_pch_default ON)
endif()
option(ORVANE_PCH "Precompile JUCE's core module headers" ${_orvane_pch_default})

# The modules most own sources reach; the rest (GUI, audio, OSC) are used by
# too few sources to pay for a bigger PCH in every other one.
set(ORVANE_PCH_MODULES juce_core juce_events juce_data_structures juce_graphics)

# ccache preprocesses with GCC to look a result up; without this option the
# preprocessed text has the headers instead of the PCH's name and checksum.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(ORVANE_PCH_OPTIONS -fpch-preprocess)
endif()
# Clang writes the headers' times into its PCH, which would make the PCH of
# every fresh clone new to ccache.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(ORVANE_PCH_HOST_OPTIONS "SHELL:-Xclang -fno-pch-timestamp")
endif()

# A second set of hosts adds juce_gui_basics, for the targets most of whose
# JUCE sources reach it (the windows, the app and their tests): parsing it
# was a quarter of each such source's compile time.
set(ORVANE_PCH_GUI_MODULE juce_gui_basics)

# The tests' hosts also hold the own headers that most test batches reach:
# the test helpers, the signals and clocks, the HID table and simulator, and
# for the window tests the session with the update and video-console models
# it brings in. Each was parsed again in every batch that reached it. Only
# headers whose includes stay within the modules above (and, for the window
# tests, the GUI module) belong here, or every other test batch pays for them.
set(ORVANE_TEST_PCH_HEADERS
    <common/sigslot.h> <common/Property.h> <common/Clock.h> <common/Chain.h> <common/ThreadChecks.h>
    <platform/system/MessageThreadPoster.h> <platform/hid/Hid.h>
    <tests/support/MessagePump.h> <tests/support/TestProcess.h> <tests/support/TempFolder.h>
    <tools/VirtualHidBackend.h> <engine/KnownUsbDevices.h> <engine/HidDevices.h>
    <records/ZarnexParams.h> <records/WirelessTypes.h> <records/ProcessingRecords.h> <tools/SettingObserver.h>)
set(ORVANE_TEST_GUI_PCH_HEADERS ${ORVANE_TEST_PCH_HEADERS}
    <session/Session.h> <update/updaters/LumaraFirmwareUpdater.h> <update/firmware/FirmwareDataOTA.h>
    <tools/HidUnitModels.h> <tools/SteppingClock.h> <devices/wireless/TransmitterJobs.h>
    <sync/tree/SyncTree.h> <sync/tree/SyncArray.h>
    <tests/support/HidUnits.h> <tests/support/Screenshots.h> <tests/support/ScreenGrab.h>
    <tests/support/PeerMouse.h> <tests/ui/common/Drawing.h>)

# Clang reads a PCH lazily, only the declarations a source uses: a source
# that reaches juce_core alone compiled some 15 ms slower with the GUI host
# than with the small one, where each batch parsed the audio, OpenGL and OSC
# modules and the program's and the tests' shared headers again, a second or
# more each. So with Clang one host of each kind holds every module the program
# uses and, for the tests, every shared header above and the program's; the
# split by GUI is for GCC, which loads the whole PCH into every source.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(ORVANE_PCH_ONE_HOST ON)
    list(APPEND ORVANE_PCH_MODULES ${ORVANE_PCH_GUI_MODULE}
         juce_gui_extra juce_opengl juce_audio_basics juce_audio_devices juce_audio_formats juce_osc)
    set(ORVANE_TEST_PCH_HEADERS ${ORVANE_TEST_GUI_PCH_HEADERS}
        <app/main/MainComponent.h> <app/ShellPlatform.h>
        <lumara/remote/LumaraOscRemoteControl.h> <sync/records/ConsoleRecords.h> <session/PadAssigner.h>
        <tools/WirelessUnit.h> <tools/SimulatedDesk.h>
        <tests/app/InProcessApplication.h> <tests/app/FakeShellPlatform.h> <tests/session/SessionTestSupport.h>)
else()
    set(ORVANE_PCH_ONE_HOST OFF)
endif()

# _orvane_pch_host(NAME PIE|PIC [LINK lib...] [HEADERS header...]): an object
# library that only builds the PCH, with the flags of the targets that reuse
# it: JUCE's modules and any further headers.
function(_orvane_pch_host name kind)
    cmake_parse_arguments(ARG "" "" "LINK;HEADERS" ${ARGN})
    if(TARGET ${name})
        return()
    endif()
    # CMake makes a PCH only for a language the target has a source in.
    set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles nothing; the target builds the PCH.\n")
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE orvane_juce ${ARG_LINK})
    if(kind STREQUAL "PIE")
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    else()
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    set(headers)
    foreach(module IN LISTS ORVANE_PCH_MODULES)
        list(APPEND headers <${module}/${module}.h>)
    endforeach()
    target_precompile_headers(${name} PRIVATE ${headers} ${ARG_HEADERS})
    target_compile_options(${name} PRIVATE ${ORVANE_PCH_OPTIONS} ${ORVANE_PCH_HOST_OPTIONS})
endfunction()

if(ORVANE_PCH)
    _orvane_pch_host(orvane_juce_pch PIC)
    _orvane_pch_host(orvane_juce_pch_exe PIE)
endif()

# Sets OUT to the JUCE modules FILE reaches through its own includes, and
# "gtest" when it reaches GoogleTest.
# Own includes are written from the source root or the including folder.
function(_orvane_juce_modules_of file out)
    get_property(known GLOBAL PROPERTY "ORVANE_JUCE_OF:${file}" SET)
    if(known)
        get_property(modules GLOBAL PROPERTY "ORVANE_JUCE_OF:${file}")
        set(${out} "${modules}" PARENT_SCOPE)
        return()
    endif()
    # Marked before descending, so circular includes end.
    set_property(GLOBAL PROPERTY "ORVANE_JUCE_OF:${file}" "")
    set(modules)
    if(EXISTS "${file}")
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        get_filename_component(folder "${file}" DIRECTORY)
        foreach(line IN LISTS lines)
            if(line MATCHES "<(juce_[a-z_]+)/")
                list(APPEND modules ${CMAKE_MATCH_1})
            elseif(line MATCHES "<(gtest|gmock)/")
                list(APPEND modules gtest)
            elseif(line MATCHES "\"([^\"]+)\"")
                set(name ${CMAKE_MATCH_1})
                foreach(base IN ITEMS "${folder}" "${PROJECT_SOURCE_DIR}")
                    if(EXISTS "${base}/${name}")
                        get_filename_component(included "${base}/${name}" ABSOLUTE)
                        _orvane_juce_modules_of("${included}" more)
                        list(APPEND modules ${more})
                        break()
                    endif()
                endforeach()
            endif()
        endforeach()
        list(REMOVE_DUPLICATES modules)
    endif()
    set_property(GLOBAL PROPERTY "ORVANE_JUCE_OF:${file}" "${modules}")
    set(${out} "${modules}" PARENT_SCOPE)
endfunction()

# Sets OUT to TRUE when TARGET links orvane_juce, directly or through others.
function(_orvane_links_juce target out)
    get_property(known GLOBAL PROPERTY "ORVANE_LINKS_JUCE:${target}" SET)
    if(known)
        get_property(result GLOBAL PROPERTY "ORVANE_LINKS_JUCE:${target}")
        set(${out} ${result} PARENT_SCOPE)
        return()
    endif()
    set_property(GLOBAL PROPERTY "ORVANE_LINKS_JUCE:${target}" FALSE)
    set(result FALSE)
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
        get_target_property(type ${target} TYPE)
        set(libs)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(libs ${target} LINK_LIBRARIES)
        endif()
        get_target_property(interface_libs ${target} INTERFACE_LINK_LIBRARIES)
        foreach(lib IN LISTS libs interface_libs)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
            if(lib STREQUAL "orvane_juce")
                set(result TRUE)
            elseif(TARGET "${lib}")
                _orvane_links_juce(${lib} linked)
                if(linked)
                    set(result TRUE)
                endif()
            endif()
            if(result)
                break()
            endif()
        endforeach()
    endif()
    set_property(GLOBAL PROPERTY "ORVANE_LINKS_JUCE:${target}" ${result})
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_orvane_targets_of folder out)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subfolders)
        _orvane_targets_of("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every target is declared: each own library and
# executable that links JUCE reuses the PCH of its kind in the sources that
# reach JUCE. Test executables reuse one that also holds GoogleTest, which
# nearly every test source includes and which costs a second or two a file.
function(orvane_precompile_juce)
    if(NOT ORVANE_PCH)
        return()
    endif()
    set(gui_headers_gui <${ORVANE_PCH_GUI_MODULE}/${ORVANE_PCH_GUI_MODULE}.h>)
    set(test_headers ${ORVANE_TEST_PCH_HEADERS})
    set(test_headers_gui ${ORVANE_TEST_GUI_PCH_HEADERS})
    _orvane_targets_of("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^orvane_juce" OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        _orvane_links_juce(${target} linked)
        if(NOT linked)
            continue()
        endif()
        set(is_test FALSE)
        if(type STREQUAL "EXECUTABLE" AND TARGET orvane_testsupport)
            get_target_property(direct ${target} LINK_LIBRARIES)
            if("orvane_testsupport" IN_LIST direct)
                set(is_test TRUE)
            endif()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        set(with)
        set(without)
        set(gui_count 0)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            _orvane_juce_modules_of("${path}" modules)
            if(NOT is_test)
                list(REMOVE_ITEM modules gtest)
            endif()
            # A source that sets one of JUCE's switches before its includes
            # (the X11 declarations) needs the modules parsed after it.
            set(switches)
            if(EXISTS "${path}")
                file(STRINGS "${path}" switches REGEX "^[ \t]*#[ \t]*define[ \t]+JUCE_")
            endif()
            if(switches)
                set(modules)
            endif()
            if(modules)
                list(APPEND with "${path}")
                if(ORVANE_PCH_GUI_MODULE IN_LIST modules)
                    math(EXPR gui_count "${gui_count} + 1")
                endif()
            else()
                list(APPEND without "${path}")
            endif()
        endforeach()
        if(NOT with)
            continue()
        endif()
        # The GUI host where at least half of the JUCE sources reach the GUI
        # module; the others load the bigger PCH for little more than the
        # smaller one costs. Not for the program's executables: their few
        # sources do not pay for a host of their own.
        list(LENGTH with with_count)
        math(EXPR gui_share "${gui_count} * 2")
        set(gui "")
        if(NOT ORVANE_PCH_ONE_HOST AND gui_share GREATER_EQUAL with_count AND (is_test OR NOT type STREQUAL "EXECUTABLE"))
            set(gui "_gui")
        endif()
        if(is_test)
            set(host orvane_test${gui}_pch_exe)
            if(NOT TARGET ${host})
                _orvane_pch_host(${host} PIE LINK orvane_testsupport
                                 HEADERS <gtest/gtest.h> ${gui_headers${gui}} ${test_headers${gui}})
                # Parsed as the tests are compiled: GCC's UBSan instruments
                # some checks while parsing, into the PCH's inline functions.
                target_compile_options(${host} PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
            endif()
        else()
            # The tests' helpers and peers are compiled with the tests'
            # options; Clang refuses a PCH built with other sanitizers.
            set(flavour "")
            string(FIND "${source_dir}/" "${PROJECT_SOURCE_DIR}/tests/" at)
            if(at EQUAL 0 AND ORVANE_TEST_COMPILE_OPTIONS)
                set(flavour "_tests")
            endif()
            if(type STREQUAL "EXECUTABLE")
                set(host orvane_juce_pch_exe${flavour})
            else()
                set(host orvane_juce${gui}_pch${flavour})
            endif()
            if(NOT TARGET ${host})
                if(type STREQUAL "EXECUTABLE")
                    _orvane_pch_host(${host} PIE)
                else()
                    _orvane_pch_host(${host} PIC HEADERS ${gui_headers${gui}})
                endif()
                if(flavour)
                    target_compile_options(${host} PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
                endif()
            endif()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${host})
        target_compile_options(${target} PRIVATE ${ORVANE_PCH_OPTIONS})
        if(without)
            set_source_files_properties(${without} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
