# cmake -DHEADER=engine/UsbVendorIds.h -DOUTPUT_DIR=dir -P UdevRule.cmake
# Writes the udev rule named by HEADER's hidrawUdevRuleName into OUTPUT_DIR
# (left alone when unchanged): one line a vendor id of HEADER that tags the
# vendor's hidraw nodes "uaccess", so that logind gives the user at the seat
# access to them while logged in and nobody else. Every line of HEADER that
# declares a constant (outside comments) must be read: a vendor id outside
# 16 bits, a repeated one or a declaration of another form fails with its
# line, so that no vendor id of the table can be left out of the rule.
cmake_minimum_required(VERSION 3.25)
if(NOT HEADER OR NOT OUTPUT_DIR)
    message(FATAL_ERROR "usage: cmake -DHEADER=UsbVendorIds.h -DOUTPUT_DIR=dir -P UdevRule.cmake")
endif()
# One list item a line: the characters that mean something to CMake's
# lists stand in for themselves as words until a line is shown.
file(READ "${HEADER}" text)
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(ids)
set(lines_of_ids)
set(rule_name)
set(number 0)
foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "constexpr" OR line MATCHES "^[ \t]*(//|/\\*|\\*)")
        continue()
    endif()
    set(where "${HEADER}:${number}")
    string(REPLACE "<semicolon>" ";" shown "${line}")
    string(REPLACE "<open>" "[" shown "${shown}")
    string(REPLACE "<close>" "]" shown "${shown}")
    if(line MATCHES "^inline constexpr std::uint16_t ([A-Za-z0-9_]+UsbVendorId) = (0[xX][0-9A-Fa-f]+|[1-9][0-9]*)<semicolon>$")
        set(name ${CMAKE_MATCH_1})
        set(spelled ${CMAKE_MATCH_2})
        set(outside "${where}: ${name} = ${spelled} does not fit in 16 bits (a USB vendor id is 0x0001 to 0xFFFF)")
        # Too many digits first, so that math() never sees a number it would overflow.
        string(REGEX REPLACE "^0[xX]0*" "" digits "${spelled}")
        string(LENGTH "${digits}" length)
        if((spelled MATCHES "^0[xX]" AND length GREATER 4) OR (NOT spelled MATCHES "^0[xX]" AND length GREATER 5))
            message(FATAL_ERROR "${outside}")
        endif()
        math(EXPR value "${spelled}")
        if(value GREATER 65535)
            message(FATAL_ERROR "${outside}")
        elseif(value EQUAL 0)
            message(FATAL_ERROR "${where}: ${name} is 0, which is no USB vendor id")
        endif()
        # sysfs writes idVendor as four lower-case hex digits, and udev
        # compares it as text.
        math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
        string(SUBSTRING "${hex}" 2 -1 hex)
        string(TOLOWER "${hex}" hex)
        string(LENGTH "${hex}" length)
        while(length LESS 4)
            set(hex "0${hex}")
            string(LENGTH "${hex}" length)
        endwhile()
        if(hex IN_LIST ids)
            message(FATAL_ERROR "${where}: ${name} = ${spelled} repeats a vendor id above")
        endif()
        list(APPEND ids ${hex})
        string(APPEND lines_of_ids "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"${hex}\", TAG+=\"uaccess\"\n")
    elseif(line MATCHES "^inline constexpr const char\\* hidrawUdevRuleName = \"([0-6][0-9]|70)-([a-z0-9-]+)\\.rules\"<semicolon>$")
        set(rule_name "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}.rules")
    else()
        message(FATAL_ERROR "${where}: not a vendor id of the form \"inline constexpr std::uint16_t <name>UsbVendorId = 0x<hex>;\" "
                            "nor the rule's name \"inline constexpr const char* hidrawUdevRuleName = \\\"NN-name.rules\\\";\" "
                            "(NN at most 70): ${shown}")
    endif()
endforeach()
if(NOT ids)
    message(FATAL_ERROR "${HEADER}: no vendor id")
endif()
if(NOT rule_name)
    message(FATAL_ERROR "${HEADER}: no hidrawUdevRuleName")
endif()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
set(output "${OUTPUT_DIR}/${rule_name}")
file(WRITE "${output}.tmp"
"# The hidraw nodes of the maker's USB devices, for the user at the seat
# while logged in (the uaccess tag, which systemd's 73-seat-late.rules
# turns into an access list) and for nobody else. Made by the build of
# Mixara App from its vendor-id table; do not edit.
${lines_of_ids}")
file(COPY_FILE "${output}.tmp" "${output}" ONLY_IF_DIFFERENT)
file(REMOVE "${output}.tmp")
