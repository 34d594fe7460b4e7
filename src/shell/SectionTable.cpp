// The main menu's items and the sections they open. The entry counts are those of the index file
// that travels with the program.
#include "shell/SectionTable.h"

const SectionTableRow SectionTable[MenuItems + 1] = {
    {0, "", nullptr, 0},         {14, " intr0 ", "intro", 3}, {15, "art1cls", "arti", 8},
    {16, "1ntrvws", "inter", 2}, {17, "rev1ews", "packs", 8}, {18, "artw0rk", "asc11", 14},
    {19, "  bbs  ", "bb5", 8},   {20, "  x1t  ", nullptr, 0},
};
