// Callers of the private sshd: each an `ssh -tt` on a pseudo-terminal of its own, typed on and
// read as a caller's terminal would be. For the test and the benchmark of many readers at once.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SshServer.h"
#include "support/PtySession.h"

// A caller: ssh on a terminal of the test's, and the marker that finds its processes on the
// server.
struct Caller {
  std::string Marker;  // the marker asked for and this process's id: no other run's caller has it
  std::unique_ptr<PtySession> Session;
};

// Starts ssh for a caller with the marker on a terminal of its own; the variables (NAME=value)
// are set in its environment and sent to the server (ssh's SendEnv). The marker is made this
// process's own, so that the runs of other suites on the machine (plain and sanitized at once)
// are never taken for this one's.
Caller Call(const SshServer& server, const std::string& marker,
            const std::vector<std::string>& sent = {});

// Waits until each caller's terminal shows what the headless host shows after the keys.
::testing::AssertionResult AllShow(std::vector<Caller>& callers, const std::string& keys,
                                   int timeoutMilliseconds);

// Types the key (a name as Navigation.h knows it) on every caller's terminal.
void TypeAll(std::vector<Caller>& callers, const std::string& key);
