// The holder of a precompiled header the test programs share (tests/CMakeLists.txt).
