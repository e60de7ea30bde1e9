// The shipped templates built as the game builds them, for the checks that measure their boxes:
// the build tree's content, the game's components registered, and every sprite one blank pixel
// (rectangles and texts are measured, not pictures, so the templates build without their atlases
// and without a line per sprite).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/content_names.h"

namespace contentcheck {

class ShippedTemplatesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // The window and part templates: those of the UI bundles and the built-ins.
  static std::vector<std::string> UiTemplates();
  static Content* content_;
};

}  // namespace contentcheck
