# USB device list, mounted volumes and their disks, ejecting, FAT volume ids,
# MD5, network interfaces, USB audio input gain and dates for the user.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_STORAGE_LIBS REQUIRED IMPORTED_TARGET alsa icu-i18n icu-uc)

target_sources(orvane_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SysfsTree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UsbRegistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MountTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FatVolume.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BlockDevices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VolumeRoots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpawnProgram.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VolumeEjector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Md5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetworkInterfaces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputGain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateFormat.cpp)
target_link_libraries(orvane_platform PRIVATE OpenSSL::Crypto PkgConfig::ORVANE_STORAGE_LIBS)

target_sources(orvane_platform_fakes PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FakeStorage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FakeInputGain.cpp)
