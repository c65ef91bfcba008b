#pragma once

// The pass-through blocker lives with the toggle blocker: they share their behaviour.
#include "gameplay/switched_blocker.h"
