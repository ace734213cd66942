# HID: descriptor parser, ids and the callback slot (unit); the Linux backend
# against a umockdev testbed (peer: umockdev's preload library diverts /sys
# and /dev and hands hidraw ioctl, read and write calls to the test).
orvane_test(platform_hid_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HidReportDescriptorTests.cpp ${CMAKE_CURRENT_LIST_DIR}/HidBackendTests.cpp
    DEPS orvane_platform)

find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_HID_UMOCKDEV IMPORTED_TARGET umockdev-1.0)
if(ORVANE_HID_UMOCKDEV_FOUND)
    orvane_test(platform_hid_umockdev_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/HidUmockdevTests.cpp
        DEPS orvane_platform PkgConfig::ORVANE_HID_UMOCKDEV
        LABELS peer)
    orvane_umockdev_environment(platform_hid_umockdev_tests PRELOAD)
else()
    message(WARNING "umockdev-1.0 not found (package libumockdev-dev): the hidraw testbed tests are not built")
endif()
