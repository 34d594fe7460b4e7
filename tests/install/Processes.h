// What /proc tells about other processes: their children, program, folder, arguments, environment,
// state, processor time and memory. For the tests and the benchmark that watch the readers `zol`
// runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The process's children.
std::vector<pid_t> ChildrenOf(pid_t process);
// The parent of a process; 0 when it has gone.
pid_t ParentOf(pid_t process);
// True when the process runs the program file (a canonical path): the file is mapped into it, as
// the kernel maps a program it starts and as an emulator (qemu-user) maps the program it runs,
// where /proc/PID/exe names the emulator. False when the process has gone.
bool RunsProgram(pid_t process, const std::string& program);
// The process's current folder; empty when it has gone.
std::string FolderOf(pid_t process);
// The process's arguments.
std::vector<std::string> ArgumentsOf(pid_t process);
// The process's environment, NAME=value each.
std::vector<std::string> EnvironmentOf(pid_t process);
// The processes whose environment holds the variable (NAME=value) exactly.
std::vector<pid_t> ProcessesWithVariable(const std::string& variable);
// True while the process exists and has not ended (a zombie has ended).
bool Alive(pid_t process);
// The processor time the process has used, user and system, with that of its children it has
// waited for, in clock ticks; 0 when it has gone.
long long ProcessorTicks(pid_t process);
// The processor time the process itself has used, user and system, in clock ticks.
long long OwnProcessorTicks(pid_t process);
// A figure of the process's memory in KiB from its smaps_rollup: "Pss" (its share of the memory
// it maps, shared pages divided among their users) or "Rss" (all it has resident); 0 when it has
// gone.
long MemoryKib(pid_t process, const std::string& figure);
// The process and all its descendants.
std::vector<pid_t> ProcessTree(pid_t root);
// The state letter of a process (R running, S sleeping, T stopped, Z ended); '?' when it has gone.
char StateOf(pid_t process);

// Runs the command line to its end with what it writes (standard output and error) kept in
// output; its exit code, or -1 when it could not run or was killed.
int RunCapturing(const std::vector<std::string>& command, std::string& output);
// The same, with the output discarded; true when it ended with 0.
bool RunToEnd(const std::vector<std::string>& command);
