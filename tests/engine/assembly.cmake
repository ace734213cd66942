# The engine's playback path: output-device set-up, audio callback and format
# registry against the framework's device manager with an in-process device
# type, and real playback through ALSA's file plugin (a peer test: ALSA's
# library and sox).
orvane_test(engine_playback_tests
    SOURCES OutputDeviceSetupTests.cpp OrvaneAudioCallbackTests.cpp AudioFormatRegistryTests.cpp
    DEPS orvane_engine)
orvane_test(engine_playback_alsa_tests
    SOURCES PlaybackAlsaTests.cpp
    DEPS orvane_engine
    LABELS peer)

# The whole engine over the simulators and in-process fakes.
orvane_test(engine_assembly_tests
    SOURCES EngineAssemblyTests.cpp
    DEPS orvane_app orvane_engine_assembly orvane_simulators orvane_platform_fakes)
