// Where a test finds the sources, the build and its folder's data. The paths are answered by one
// small library built per build tree (tests/test_paths.cpp), not written into every test source,
// so a test object is the same in every checkout and the compiler cache shares it between them.
#pragma once

namespace lktest {
const char* BuildDir();
const char* SourceDir();
// tests/<folder>/data
const char* TestDataOf(const char* folder);
}  // namespace lktest

#define LK_BUILD_DIR (::lktest::BuildDir())
#define LK_SOURCE_DIR (::lktest::SourceDir())
#define LK_TEST_DATA (::lktest::TestDataOf(LK_TEST_FOLDER))
