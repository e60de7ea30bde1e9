// The agile player: game code plays the named animations of the animation database from code
// through pooled builders taken from AgileManager's entry points (Mode1 fly, Mode2 target, Mode3
// clone, Mode4 complex, Mode1s / Mode2s groups), ticked once per frame by AgileManager::Update.
#pragma once
#include "ui/agile_group.h"
#include "ui/agile_manager_core.h"
#include "ui/agile_modes.h"
#include "ui/time_action.h"
