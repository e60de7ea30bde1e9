// Counts heap allocations while the tween manager updates: the frame path must not allocate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"

namespace {
long g_allocations = 0;
}

// The sanitizers bring their own allocator; the count is taken in the plain builds.
#if !defined(__SANITIZE_ADDRESS__)
#define LK_COUNT_ALLOCATIONS 1
// Every block here comes from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the global allocator for this test binary; it only counts and forwards.
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace {

using namespace engine;

TEST(TweenAllocation, UpdateAllocatesNothingOnceTweensAreBuilt) {
#if !defined(LK_COUNT_ALLOCATIONS)
  GTEST_SKIP() << "allocation counting needs the plain allocator";
#endif
  TweenManager tm;
  tm.SetCapacity(200, 50);
  Scene scene;
  std::vector<GameObject*> objs;
  for (int i = 0; i < 20; ++i) objs.push_back(scene.Create("o"));
  struct Big {
    double a[8] = {};
  } big;  // a capture too large for std::function's inline buffer
  float sink = 0;
  int updates = 0;
  for (int i = 0; i < 20; ++i) {
    Transform* t = objs[i]->transform();
    tm.LocalMove(t, {100, 50, 0}, 0.7f).SetLoops(-1, LoopType::Yoyo).OnUpdate([big, &updates] {
      updates += big.a[0] == 0;
    });
    tm.LocalRotate(t, {0, 0, 400}, 0.9f, RotateMode::FastBeyond360).SetLoops(-1);
    tm.ShakePosition(t, 0.5f, {5, 5, 0}).SetLoops(-1);
    tm.PunchScale(t, {0.2f, 0.2f, 0}, 0.4f).SetLoops(-1);
    tm.LocalPath(t, {{10, 10, 0}, {20, 0, 0}, {30, 10, 0}}, 0.8f).SetLoops(-1);
    tm.To([&sink] { return sink; }, [&sink](float v) { sink = v; }, 1, 0.3f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1));
    Sequence s = tm.NewSequence();
    s.Append(tm.LocalMoveX(t, 3, 0.2f))
        .Join(tm.LocalMoveY(t, 4, 0.3f))
        .AppendCallback([big, &updates] { updates += big.a[1] == 0; })
        .AppendInterval(0.1f)
        .SetLoops(-1, LoopType::Yoyo);
  }
  // First frames start the tweens (start values and shake offsets are made once).
  for (int f = 0; f < 3; ++f) tm.Update(0.016f, 0.016f);
  const long before = g_allocations;
  for (int f = 0; f < 300; ++f) tm.Update(0.016f, 0.016f);
  EXPECT_EQ(g_allocations - before, 0);
  EXPECT_GT(updates, 300);
  tm.Reset();
}

}  // namespace
