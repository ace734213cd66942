# The engine object the application shell builds now lives in
# orvane_engine_assembly (assembly.cmake), above the session layer.
