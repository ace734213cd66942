# Process and system services: instance lock, fonts, power, audio outputs,
# HTTPS, the start-up message box, the display check, accessibility and the
# document opener.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_SYSTEM_SERVICES REQUIRED IMPORTED_TARGET libcurl libsystemd libudev x11)

set(_system_sources
    MessageThreadPoster.h MessageThreadPoster.cpp
    InstanceLock.h LinuxInstanceLock.h LinuxInstanceLock.cpp
    FontCatalog.h FontCatalog.cpp LinuxFontCatalog.h LinuxFontCatalog.cpp
    PowerEvents.h PowerEvents.cpp LinuxPowerEvents.h LinuxPowerEvents.cpp
    AudioSystem.h LinuxAudioSystem.h LinuxAudioSystem.cpp
    HttpsFetcher.h LinuxHttpsFetcher.h LinuxHttpsFetcher.cpp
    UserNotifier.h LinuxUserNotifier.h LinuxUserNotifier.cpp
    X11Display.h X11Display.cpp
    Accessibility.h LinuxAccessibilityAnnouncer.cpp
    DocumentOpener.h DocumentOpener.cpp LinuxDocumentOpener.h LinuxDocumentOpener.cpp)
list(TRANSFORM _system_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(orvane_platform PRIVATE ${_system_sources})
target_link_libraries(orvane_platform PRIVATE PkgConfig::ORVANE_SYSTEM_SERVICES)

set(_system_fakes
    FakeInstanceLock.h FakeInstanceLock.cpp
    FakeFontCatalog.h
    FakePowerEvents.h
    FakeAudioSystem.h FakeAudioSystem.cpp
    FakeHttpsFetcher.h FakeHttpsFetcher.cpp
    FakeUserNotifier.h
    FakeAccessibilityAnnouncer.h
    FakeDocumentOpener.h)
list(TRANSFORM _system_fakes PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(orvane_platform_fakes PRIVATE ${_system_fakes})
