// The engine's GObject type: an IBusEngine whose calls go to an
// EngineSession made with it and destroyed with it.
#pragma once

typedef struct _IBusEngine IBusEngine;
typedef struct _GDBusConnection GDBusConnection;

namespace velmor::ime::ibus {

class EngineService;

// A new engine object at `objectPath` on `connection` that asks IBus for
// the input contexts' ids (so each context keeps its own controller).
IBusEngine* NewKivraEngine(EngineService& service, const char* engineName, const char* objectPath,
                           GDBusConnection* connection);

}  // namespace velmor::ime::ibus
