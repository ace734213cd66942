# HID devices: the report descriptor parser, the callback slot every backend
# shares, and the Linux backend over hidraw and libudev.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_HID_UDEV REQUIRED IMPORTED_TARGET libudev)

target_sources(orvane_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HidReportDescriptor.h
    ${CMAKE_CURRENT_LIST_DIR}/HidReportDescriptor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HidCallbackSlot.h
    ${CMAKE_CURRENT_LIST_DIR}/HidCallbackSlot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinuxHidBackend.h
    ${CMAKE_CURRENT_LIST_DIR}/LinuxHidBackend.cpp)
target_link_libraries(orvane_platform PUBLIC PkgConfig::ORVANE_HID_UDEV)
