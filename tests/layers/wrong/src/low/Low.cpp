// Reaches the system from below the hosts.
#include <unistd.h>

#include "low/Low.h"
