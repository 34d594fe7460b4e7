// Walking the program on a terminal to a screen: key names typed as a terminal sends them, each
// once the screen before it shows, with the screens taken from the headless host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/PtySession.h"

// The bytes an xterm sends for key names separated by blanks: Enter, Esc, Up, Down, PgUp, PgDn,
// Home, End.
std::string KeyBytes(const std::string& keys);

// Waits until the terminal shows what the headless host shows after the keys, for the program
// with these bytes (the built one when empty).
::testing::AssertionResult ShowsScreenAfter(PtySession& session, const std::string& keys,
                                            const std::string& programBytes = "",
                                            int timeoutMilliseconds = 3000);

// Types the keys one by one through type, each once the screen before it shows, and waits for the
// screen after the last.
::testing::AssertionResult WalkTo(PtySession& session, const std::string& keys,
                                  const std::function<void(const std::string&)>& type,
                                  const std::string& programBytes = "");

// The same, typed on the session's own terminal.
::testing::AssertionResult WalkTo(PtySession& session, const std::string& keys,
                                  const std::string& programBytes = "");
