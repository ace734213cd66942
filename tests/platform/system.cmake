# Tests of the process and system services.
orvane_test(platform_system_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/InstanceLockTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FontCatalogTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PowerEventsTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AudioSystemTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DocumentOpenerTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MessageThreadPosterTests.cpp
    DEPS orvane_platform_fakes orvane_platform orvane_platform_testprocess)

orvane_test(platform_https_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HttpsFetcherTests.cpp
    DEPS orvane_platform_fakes orvane_platform orvane_platform_testprocess
    LABELS net)

find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_TEST_SDBUS REQUIRED IMPORTED_TARGET libsystemd)
orvane_test(platform_power_logind_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogindPowerEventsTests.cpp
    DEPS orvane_platform orvane_platform_testprocess PkgConfig::ORVANE_TEST_SDBUS
    LABELS peer)

# The udev monitor against umockdev's test bed; the test runs itself again
# under umockdev's preload library, which stands in for udev and /sys.
orvane_test(platform_audio_udev_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioSystemUdevTests.cpp
    DEPS orvane_platform orvane_platform_testprocess PkgConfig::ORVANE_UMOCKDEV)
orvane_umockdev_environment(platform_audio_udev_tests)

orvane_test(platform_notifier_gui_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserNotifierGuiTests.cpp
    DEPS orvane_platform
    LABELS gui
    SHARED_DISPLAY)
