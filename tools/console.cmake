# The simulated console for the HID simulator.
target_sources(orvane_simulators PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FakeConsole.h
    ${CMAKE_CURRENT_LIST_DIR}/FakeConsole.cpp)
target_link_libraries(orvane_simulators PUBLIC orvane_juce)
