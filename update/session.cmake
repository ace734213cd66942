# What the device session needs of the update layer: the updater front
# object, the video-console updater with its manifests, the video-console
# version limits and the unit firmware queries.
target_sources(orvane_update PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareUpdater.h
    ${CMAKE_CURRENT_LIST_DIR}/GenericFirmwareUpdater.h
    ${CMAKE_CURRENT_LIST_DIR}/GenericFirmwareUpdater.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LumaraFirmwareLimits.h
    ${CMAKE_CURRENT_LIST_DIR}/LumaraFirmwareLimits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LumaraFirmwareUpdater.h
    ${CMAKE_CURRENT_LIST_DIR}/LumaraFirmwareUpdater.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceQueries.h
    ${CMAKE_CURRENT_LIST_DIR}/DeviceQueries.cpp)
target_link_libraries(orvane_update PUBLIC orvane_devices orvane_lumara orvane_engine)
