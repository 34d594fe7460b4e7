// Setting the program-wide state, and every part's own variables, back to their start.
#pragma once

#include "state/ProgramState.h"

// Sets every variable of the program, its parts' own working variables included, to its start
// value: what a fresh run of the program finds.
void ResetProgramState();
