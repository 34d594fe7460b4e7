// The scripted tour of the benchmark: its keys, the program's real screens after each of them as
// the headless host records them, and the names of the steps the benchmark measures.
#pragma once

#include <string>
#include <vector>

#include "host/headless/Headless.h"

namespace Bench {

struct Tour {
  std::vector<std::string> Keys;        // by the headless host's names
  std::vector<std::string> Steps;       // Steps[0] the start, Steps[k] what key k does
  std::vector<Headless::Frame> Frames;  // Frames[k]: the screen after k keys; the last at the end
};

// Runs the program headless over the tour, in a fresh folder with a copy of the program file.
// False (with the reason) when it cannot, or when the viewer shows no article rows.
bool RecordTour(const std::string& program, Tour& tour, std::string& error);

}  // namespace Bench
