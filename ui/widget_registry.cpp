#include "ui/widget_registry.h"

#include "ui/number_drawer.h"

namespace lk {

void RegisterWidgetComponents() {
  NumberDrawer::Register();
}

}  // namespace lk
