// A marker component window templates may carry; it has no data or behaviour.
#pragma once
#include "ui/ui_window_animation.h"
