# Tests of the property engine and the program's session.
orvane_test(session_props_tests
    SOURCES PropertyEngineTests.cpp
    DEPS orvane_engine_assembly orvane_session orvane_simulators orvane_platform_fakes orvane_platform_testprocess)
