// The program-wide state itself.
#include "state/ProgramState.h"

ProgramState State;
