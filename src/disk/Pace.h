// The pace of the PC's disk, which every system's disk keeps alike: each byte read or written takes
// the time a host asked for, and the host hears where a run of paced bytes begins and ends.
#pragma once

namespace Dos {

// Keeps the pace before a byte is read or written (none unless a host set a delay); the first
// byte of a run tells the host.
void PaceByte();

// A file was closed: a run of paced bytes, if one was going on, ends here and the host hears so.
void EndPacedRun();

// Forgets any run going on (every file was closed at once).
void ResetPace();

}  // namespace Dos
