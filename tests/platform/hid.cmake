# HID: descriptor parser, ids and the callback slot (unit); the Linux backend
# against a umockdev testbed (peer: umockdev's preload library diverts /sys
# and /dev and hands hidraw ioctl, read and write calls to the test).
orvane_test(platform_hid_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HidReportDescriptorTests.cpp ${CMAKE_CURRENT_LIST_DIR}/HidBackendTests.cpp
    DEPS orvane_platform)

orvane_test(platform_hid_umockdev_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HidUmockdevTests.cpp
    DEPS orvane_platform PkgConfig::ORVANE_UMOCKDEV
    LABELS peer)
orvane_umockdev_environment(platform_hid_umockdev_tests PRELOAD)
