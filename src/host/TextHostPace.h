// What the hosts that show the screen as text (the POSIX terminal, the Windows console) pace
// alike while the program draws and while they take typed keys.
#pragma once

namespace TextHostPace {

// How long the program may draw before the screen is shown without a key wait, and how often it is
// shown from then on (the progress bar at start). A key's redraw takes far less: it goes out
// whole, at the next key wait.
constexpr int ProgressFrameMilliseconds = 40;

// Reads of typed input that CollectTypedKeys makes at most, so that a flood cannot hold it.
constexpr int MostReadsPerCollect = 16;

}  // namespace TextHostPace
