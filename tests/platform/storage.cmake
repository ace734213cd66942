# USB list, mounts, disks, eject, FAT ids, MD5, network interfaces, input
# gain and dates. The reference tools (mkfs.fat, md5sum, python3) are real.
if(TARGET orvane_platform_testprocess)
    set(_storage_testprocess orvane_platform_testprocess)
else()
    add_library(orvane_storage_testprocess STATIC ${CMAKE_CURRENT_LIST_DIR}/TestProcess.cpp)
    target_include_directories(orvane_storage_testprocess PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(orvane_storage_testprocess PRIVATE ORVANE_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
    set(_storage_testprocess orvane_storage_testprocess)
endif()

orvane_test(platform_storage_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/UsbRegistryTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MountTableTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BlockDevicesTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FatVolumeTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/VolumeEjectorTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Md5Tests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NetworkInterfacesTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/InputGainTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DateFormatTests.cpp
    DEPS orvane_platform_fakes orvane_platform orvane_common ${_storage_testprocess}
    LABELS peer)

# The sysfs readers against umockdev's testbed; its preload library shows
# the testbed in place of /sys.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_STORAGE_UMOCKDEV REQUIRED IMPORTED_TARGET umockdev-1.0)
orvane_test(platform_storage_umockdev_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/UmockdevStorageTests.cpp
    DEPS orvane_platform PkgConfig::ORVANE_STORAGE_UMOCKDEV
    LABELS peer)
orvane_umockdev_environment(platform_storage_umockdev_tests PRELOAD)
