# USB list, mounts, disks, eject, FAT ids, MD5, network interfaces, input
# gain and dates. The reference tools (mkfs.fat, md5sum, python3) are real.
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
    DEPS orvane_platform_fakes orvane_platform orvane_common orvane_platform_testprocess
    LABELS peer)

# The sysfs readers against umockdev's testbed; its preload library shows
# the testbed in place of /sys.
orvane_test(platform_storage_umockdev_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/UmockdevStorageTests.cpp
    DEPS orvane_platform PkgConfig::ORVANE_UMOCKDEV
    LABELS peer)
orvane_umockdev_environment(platform_storage_umockdev_tests PRELOAD)
