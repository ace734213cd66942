# The property engine: the records the console pages bind to, linked with
# the session's copy of the current console.
target_sources(orvane_session PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/OrvanePropertyEngine.h
    ${CMAKE_CURRENT_LIST_DIR}/OrvanePropertyEngine.cpp)
