// The scripted tour of the benchmark: the program's real screens, recorded by the headless host,
// and the steps between them that the benchmark measures.
#pragma once

#include <string>
#include <vector>

#include "host/headless/Headless.h"

namespace Bench {

// One measured step: the screen the terminal shows before (none for the first frame, which
// starts from a cleared terminal) and the screen it must show after.
struct Step {
  const char* Name;
  int Before;  // a frame of the tour, or -1
  int After;
};

struct Tour {
  std::vector<Headless::Frame> Frames;
  std::vector<Step> Steps;
};

// Runs the program headless over the tour, in a fresh folder with a copy of the program file.
// False (with the reason) when it cannot, or when the viewer shows no article rows.
bool RecordTour(const std::string& program, Tour& tour, std::string& error);

}  // namespace Bench
