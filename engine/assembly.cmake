# The playback path of the engine: the audio callback and its device
# figures, the output-device set-up and the audio-format registry.
target_sources(orvane_engine PRIVATE
    AudioFormatRegistry.cpp
    OrvaneAudioCallback.cpp
    OutputDeviceSetup.cpp)
target_link_libraries(orvane_engine PUBLIC orvane_audio)

# The engine object itself sits above every layer it owns (the session links
# orvane_engine), so it is a library of its own. It also builds, until their
# own parts arrive, the transmitter disk jobs (devices/) and the program's
# session subclass (session/), which only it constructs.
orvane_library(orvane_engine_assembly
    SOURCES
        OrvaneEngine.h OrvaneEngine.cpp
        ${PROJECT_SOURCE_DIR}/devices/TransmitterJobs.h ${PROJECT_SOURCE_DIR}/devices/TransmitterJobs.cpp
        ${PROJECT_SOURCE_DIR}/session/OrvaneSession.h ${PROJECT_SOURCE_DIR}/session/OrvaneSession.cpp
    DEPS orvane_session orvane_update orvane_devices orvane_sync orvane_audio orvane_library_contents orvane_engine
         orvane_platform orvane_common orvane_juce)
