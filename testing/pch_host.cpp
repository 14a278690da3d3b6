// The one source of the targets that compile the test programs' precompiled
// headers (testing/CMakeLists.txt); the headers come in through the compiler.
