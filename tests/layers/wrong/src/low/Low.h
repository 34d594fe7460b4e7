// Uses the layer above it.
#pragma once

#include "high/High.h"
