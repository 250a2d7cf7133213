// The cache lives with the rule queries now (logic/EnemyDistanceCache.h); this header
// keeps the in-game interface's include working until it names that one.
#pragma once

#include "logic/EnemyDistanceCache.h"
