// What /proc/PID/stat tells of a process: its state and the processor time it has used.
#pragma once

#include <sys/types.h>

struct ProcessStat {
  char State = 0;       // R running, S sleeping, T stopped, Z a zombie, ...; 0: it has gone
  long long Ticks = 0;  // user and system time, in clock ticks (sysconf(_SC_CLK_TCK) a second)
};

// The process's state and processor time now.
ProcessStat ReadProcessStat(pid_t process);
