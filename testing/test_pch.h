// Precompiled into every test program (velmor_add_gtest): GoogleTest and the
// standard headers nearly every test includes, parsed once per build instead
// of once per source file. Kept to what most tests use: every header here is
// loaded, and its templates' pending work done, in every test source.
// Toolkit-free: the portable libraries' tests must build without wx.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
