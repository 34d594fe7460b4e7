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
  std::size_t Answered = 0;  // how much of what the reader sent AnswerAsATerminal has looked at
};

// Starts ssh for a caller with the marker (made this process's own) on a terminal of its own; the
// variables (NAME=value) are set in its environment and sent to the server (ssh's SendEnv).
Caller Call(const SshServer& server, const std::string& marker,
            const std::vector<std::string>& sent = {});

// Answers what the reader asked the caller's terminal since the last look, as xterm does: the
// cursor position (where the UTF-8 probe leaves it) and the device attributes. The test's
// terminal answers nothing by itself.
void AnswerAsATerminal(Caller& caller);

// Waits until each caller's terminal shows what the headless host shows after the keys; the
// terminals answer the reader's questions meanwhile when answering.
::testing::AssertionResult AllShow(std::vector<Caller>& callers, const std::string& keys,
                                   int timeoutMilliseconds, bool answering = false);

// Types the key (a name as Navigation.h knows it) on every caller's terminal.
void TypeAll(std::vector<Caller>& callers, const std::string& key);
