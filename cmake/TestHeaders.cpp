// Compiles nothing of its own: the target carries the test programs' shared
// precompiled header.
