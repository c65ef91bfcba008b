#pragma once

// The toggle blocker lives with the pass-through blocker: they share their behaviour.
#include "gameplay/switched_blocker.h"
