// The tools around a fault: the system's tools that put it in place, and how much processor time
// the program used while it waited.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The full path of a tool found in the usual system folders, or empty when there is none.
std::string FindTool(const std::string& name);

// Runs a command line to its end with output discarded; its exit code, or -1 when it could not
// run or was killed.
int RunQuietly(const std::vector<std::string>& command);

// The processor time a running process has used so far, user and system, in seconds; -1 when it
// has ended.
double ProcessorSeconds(pid_t process);

// The processor time of the ended and reaped children of this process so far, in seconds.
double ChildrenProcessorSeconds();

// True when the process waits to write: in a write(), or polling a descriptor for room (its
// terminal full, say).
bool WaitingToWrite(pid_t process);
