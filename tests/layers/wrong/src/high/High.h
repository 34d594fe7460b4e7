// Uses the layer below it, and a folder that is no layer.
#pragma once

#include "low/Low.h"
#include "nowhere/Thing.h"
