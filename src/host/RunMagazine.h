// Starting the magazine on a host: the PC as DOS leaves it, the host attached, the disk at its
// pace, and the host answering the user while the disk waits for another reader.
#pragma once

#include "platform/Pc.h"

// How fast the disk copies: at the PC's pace for a person to see the progress bar, or at once
// (the tests and tools).
enum class DiskPace { Pc, Unpaced };

// Makes the PC ready for the host before the host takes its first key: as DOS leaves it, with the
// host attached. A host that listens before the magazine runs (the terminal, asking its questions)
// calls it first, so that keys and a break taken meanwhile reach the program.
void PrepareMachineFor(Pc::Host& host);

// Runs the whole magazine on the host, from the PC made ready for it (now, unless that was done
// already); it ends through the host's end of program and never returns.
[[noreturn]] void RunMagazineOn(Pc::Host& host, DiskPace pace = DiskPace::Pc);
