# The engine object the application shell builds (for now a stand-in that
# keeps its references and follows the sleep flag and the output device).
# It reads the settings' public values only, so it needs app/'s header but
# none of its code.
target_sources(orvane_engine PRIVATE OrvaneEngine.cpp OrvaneEngine.h)
