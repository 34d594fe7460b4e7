// The disk layer's seam for tests: a call at the moments of taking a created file's lock where
// another reader may remove or replace the file, so that a test can do it at exactly that moment.
#pragma once

namespace Dos::Seams {

// Where the lock is being taken: the file has just been opened under its name; or the exclusive
// lock was refused (other readers hold the file) and the shared one is about to be taken.
enum class LockStep { Opened, ExclusiveRefused };

using LockStepHook = void (*)(LockStep step, const char* name);

// Calls the hook at every step from now on; nullptr for none (the default).
void SetLockStepHook(LockStepHook hook);

}  // namespace Dos::Seams
