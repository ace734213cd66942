# Unit models for the device-session tests.
target_sources(orvane_simulators PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SessionUnitModels.h
    ${CMAKE_CURRENT_LIST_DIR}/SessionUnitModels.cpp)
