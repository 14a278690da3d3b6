// The web engine (WebKitGTK) as the programs' web views use it, set up before
// the first view is made. Only code that already has the engine loaded (a
// web view module) calls it; the engine is looked up in the running process,
// never loaded by it.
#pragma once

namespace velmor::platform {

// For views that show pages made by the program itself (and, beside them,
// one site's articles): the shared web context keeps no page or resource
// caches in memory, and its web processes free memory from a low limit on.
// Called before the first view of the process is made; later calls, or a
// process without the engine, change nothing. False when the engine's
// functions were not found.
bool PrepareWebEngineForLocalPages();

}  // namespace velmor::platform
