# The HID device simulator and its unit models.
target_sources(orvane_simulators PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SteppingClock.h
    ${CMAKE_CURRENT_LIST_DIR}/SteppingClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualHidBackend.h
    ${CMAKE_CURRENT_LIST_DIR}/VirtualHidBackend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HidUnitModels.h
    ${CMAKE_CURRENT_LIST_DIR}/HidUnitModels.cpp)
