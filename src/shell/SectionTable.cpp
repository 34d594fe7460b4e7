// The main menu's items and the sections they open. The entry counts are those of the index file
// that travels with the program.
#include "shell/SectionTable.h"

#include "edition/Edition.h"

const SectionTableRow SectionTable[MenuItems + 1] = {
    {0, "", nullptr, 0},
    {14, " intr0 ", SectionKeys[0], 3},
    {15, "art1cls", SectionKeys[1], 8},
    {16, "1ntrvws", SectionKeys[2], 2},
    {17, "rev1ews", SectionKeys[3], 8},
    {18, "artw0rk", SectionKeys[4], 14},
    {19, "  bbs  ", SectionKeys[5], 8},
    {20, "  x1t  ", nullptr, 0},
};
