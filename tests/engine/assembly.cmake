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
