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
    set(_hid_umockdev_env LD_PRELOAD=libumockdev-preload.so.0)
    if(ORVANE_ASAN)
        # The preload library comes before the sanitizer runtime.
        list(APPEND _hid_umockdev_env ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0)
    endif()
    if(ORVANE_TSAN)
        list(APPEND _hid_umockdev_env
             TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan-umockdev.supp)
    endif()
    set_tests_properties(platform_hid_umockdev_tests PROPERTIES ENVIRONMENT "${_hid_umockdev_env}")
else()
    message(WARNING "umockdev-1.0 not found (package libumockdev-dev): the hidraw testbed tests are not built")
endif()
