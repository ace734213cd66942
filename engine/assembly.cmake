# The playback path of the engine: the audio callback and its device
# figures, the output-device set-up and the audio-format registry.
target_sources(orvane_engine PRIVATE
    AudioFormatRegistry.cpp
    OrvaneAudioCallback.cpp
    OutputDeviceSetup.cpp)
target_link_libraries(orvane_engine PUBLIC orvane_audio)
