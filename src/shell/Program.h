// The program's entry point for a host: runs the magazine from its first step to its end.
#pragma once

// Runs the whole program: console start, start-up, main menu, sections, viewer, shutdown. It ends
// through the PC's end of program (Pc::EndProgram) and never returns.
[[noreturn]] void RunProgram();

// Runs the main menu until Enter or Escape; then LastKey holds the key and Choice the item.
void RunMainMenu();

// For the moments the program waits for the disk (another reader of the folder holds the index
// file alone while it empties or removes it): a pending break key ends the program as everywhere
// ("^C", exit code 255), and an Escape typed ends it as Escape at the menu does, under the closing
// picture with exit code 0; the index file is the other reader's and stays. Returns when the user
// asked for neither; other keys stay typed ahead.
void LeaveIfAskedWhileWaiting();
