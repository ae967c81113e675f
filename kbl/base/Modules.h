#ifndef KBL_BASE_MODULES_H
#define KBL_BASE_MODULES_H

namespace KBL {

// A module hook takes true to start and false to stop, and answers true on success.
typedef bool (*ModuleHook)(bool start);

enum { MODULE_HOOK_SLOTS = 6 };

// Filled during static initialisation, each unit writing its own fixed slot:
// 0 standard streams, 2 encoding dictionaries, 4 sockets; 1, 3 and 5 stay empty.
extern ModuleHook moduleHooks[MODULE_HOOK_SLOTS];
extern bool modulesStarted;
extern bool modulesStopped;

// Both run the hooks in ascending slot order. The flags are never cleared:
// once started, a later start calls no hook, even after a stop.
bool initializeModules();
bool terminateModules();

// Writes a hook into its slot when a unit's static objects are constructed.
// The table is constant-initialised, so it is ready before any of these run.
struct ModuleHookRegistration {
    ModuleHookRegistration(int slot, ModuleHook hook) { moduleHooks[slot] = hook; }
};

} // namespace KBL

#endif
