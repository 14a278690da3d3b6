// Keeps the tests of one test program apart when they run in one process
// (the program run whole, shuffled or repeated), as ctest's one process per
// test keeps them apart: what a test changes is put back when it ends.
//  - The environment and the working folder, as they were when the test (or
//    its test suite) started.
//  - The test's folders: HOME, the XDG folders, XDG_RUNTIME_DIR and TMPDIR
//    are emptied (they keep their paths, which libraries read once per
//    process), and the folders the test made in TestRoot() are removed
//    (moved to TestRoot()/kept/<suite>.<test> when VELMOR_KEEP_TEST_DIR is
//    set).
// State a test leaves in memory (a singleton, a library's cache) is the
// test's own to put back.
#pragma once

namespace velmor::testing {

// Makes the test folders, empty, in TestRoot() and points HOME, the XDG
// folders and TMPDIR at them.
void MakeTestFolders();

// Installs the listener that does this; called once, by
// PrepareTestProcess().
void KeepEachTestApart();

}  // namespace velmor::testing
