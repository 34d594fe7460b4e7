// Setting the program-wide state and every part's own variables back to their start.
#include "shell/State.h"

#include "index/IndexReaders.h"
#include "screen/Screen.h"
#include "viewer/Viewer.h"

void ResetProgramState() {
  State = ProgramState{};
  ResetConsole();
  ResetIndexReaders();
  ResetViewer();
}
