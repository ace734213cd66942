# The HID simulator's contract.
orvane_test(hidsim_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HidSimTests.cpp
    DEPS orvane_simulators)
