// Precompiled into every test program that compiles with wx (window tests and
// tests of wx-based libraries): testing/test_pch.h and the wx headers of the
// window tests' helpers (testing/gui_test_support.h).
#pragma once

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "testing/test_pch.h"
