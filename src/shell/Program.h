// The program's entry point for a host: runs the magazine from its first step to its end.
#pragma once

// Runs the whole program: console start, start-up, main menu, sections, viewer, shutdown. It ends
// through the PC's end of program (Pc::EndProgram) and never returns.
[[noreturn]] void RunMagazine();

// Runs the main menu until Enter or Escape; then LastKey holds the key and Choice the item.
void RunMainMenu();
