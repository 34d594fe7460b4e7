// Costing the cursor moves by formatting each as it would be sent.
#include "vt/CursorMoves.h"

#include "platform/Pc.h"
#include "vt/ControlStrings.h"

namespace Terminal {

namespace {

// The length of a formatted string, or a cost no move can have when the terminal has none.
int CostOf(int length) {
  return length > 0 ? length : 1 << 20;
}

}  // namespace

bool RewriteMayServe(const CursorPlace& from, int column, int row) {
  const int gap = column - from.Column;
  return from.Known && row == from.Row && from.Column < Pc::ScreenColumns && gap > 0 &&
         gap <= LongestRewrite;
}

Move CheapestMove(const Capabilities& terminal, const CursorPlace& from, int column, int row,
                  int rewriteCost) {
  char text[ControlString::Capacity];
  Move move = Move::Position;
  int best = CostOf(FormatCursorAddress(terminal, column, row, text));
  // Takes a move when it is shorter than the best so far.
  const auto consider = [&](Move candidate, int cost) {
    if (cost >= 0 && cost < best) {
      move = candidate;
      best = cost;
    }
  };
  if (!from.Known) return move;
  const int returnCost = CostOf(terminal.CarriageReturn.Length);
  if (row == from.Row) {
    if (column == 0) consider(Move::Return, returnCost);
    consider(Move::Absolute, CostOf(FormatColumnAddress(terminal, column, text)));
    const int gap = column - from.Column;
    if (gap > 0 && from.Column < Pc::ScreenColumns) {
      consider(Move::Forward, CostOf(FormatCursorRight(terminal, gap, text)));
    }
    consider(Move::Rewrite, rewriteCost);
  } else if (row == from.Row + 1 && column == 0 && terminal.CursorDown.Present()) {
    consider(Move::NextLine, (from.Column == 0 ? 0 : returnCost) + terminal.CursorDown.Length);
  }
  return move;
}

}  // namespace Terminal
