// The headless host's recorder, which the tests and tools share: the frames of the boot (the boot
// picture each time the progress bar has grown), and a run of keys in a folder of its own with
// the program file in it, as the tests of other hosts and machines compare with.
#pragma once

#include <string>
#include <vector>

#include "host/headless/Headless.h"

namespace Headless {

// The percentage of the progress bar when its text ("NN%^.-") has just been written before the
// cursor; else -1.
int BarPercentJustDrawn(const Frame& frame);

// The boot's frames, run in folder (which holds the program file): the screen each time the
// progress bar has just been drawn and looks different, the full bar last. The run stops at the
// first key wait, and the index file it copied out is removed again. Empty when the program
// ended before it waited for a key (exitCode then tells how).
std::vector<Frame> RecordBoot(const std::string& folder, int& exitCode);

// Makes folder afresh with a copy of the program file in it; false with a message in problem when
// the folder or the copy cannot be made.
bool PrepareRunFolder(const std::string& program, const std::string& folder, std::string& problem);

// Runs the keys in a folder made by PrepareRunFolder, removed again afterwards; false with a
// message in problem when it could not be made.
bool RunInFolderOfItsOwn(const std::string& program, const std::string& folder,
                         const std::vector<KeyGroup>& keys, RunResult& result,
                         std::string& problem);

}  // namespace Headless
