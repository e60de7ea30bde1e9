// The window base class, UIWindowManager::UIWindow (also reachable as lk::UIWindow). It is
// declared with its manager, whose registry and popup stack it works with.
#pragma once
#include "ui/ui_window_manager.h"
