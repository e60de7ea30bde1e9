/*
 * Exercises the static message center: registration, sending, removal, and changes made to the
 * listeners while a send is running. Handlers append to a shared log, so a test compares both
 * which handlers ran and in what order. Each key has two chains, handlers that take values and
 * handlers that take none, and a send runs the value chain first. The last test ties each listed
 * message name to its identifier.
 */
#include "framework/message_center.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/message_name.h"

using lk::MessageCenter;
using lk::MessageName;

namespace {

std::vector<std::string> g_log;

struct Listener {
  std::string name;
  // Expects the first value, if there is one, to hold exactly an int; any_cast throws on another
  // type, and that would surface as a failed send. An empty list is logged as "-".
  void OnValues(const MessageCenter::Values& v) {
    g_log.push_back(name + ":" + (v.empty() ? std::string("-") : std::to_string(std::any_cast<int>(v[0]))));
  }
  void OnPlain() { g_log.push_back(name + ":plain"); }
};

void FreeHandler() { g_log.push_back("free"); }

class MessageCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registrations are static and outlive a test, so they are cleared on both sides. Clearing
    // afterwards matters because the listeners are locals of the test body, and their registered
    // pointers would otherwise dangle.
    MessageCenter::ClearMessage();
    g_log.clear();
  }
  void TearDown() override { MessageCenter::ClearMessage(); }
};

TEST_F(MessageCenterTest, ValuesThenNoValueHandlers) {
  Listener a{"a"};
  MessageCenter::AddListener(MessageName::ON_COIN_ADD, MessageCenter::MessageNoParam(&a, &Listener::OnPlain));
  MessageCenter::AddListener(MessageName::ON_COIN_ADD, {&a, &Listener::OnValues});
  // OnPlain was registered first but is logged second, since the value chain runs before the
  // no-value chain whatever the order of registration.
  MessageCenter::SendMessage(MessageName::ON_COIN_ADD, {50});
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:50", "a:plain"}));

  g_log.clear();
  MessageCenter::SendMessage("NOBODY", {1});
  MessageCenter::SendMessage("on_coin_add");  // names are case-sensitive
  EXPECT_TRUE(g_log.empty());
}

TEST_F(MessageCenterTest, IdentityIsFunctionPlusTarget) {
  Listener a{"a"}, b{"b"};
  const auto key = MessageName::ON_HEART_CHANGE;
  MessageCenter::AddListener(key, {&a, &Listener::OnPlain});
  // A repeated registration is kept, not merged, so this handler runs twice per send. Each later
  // removal takes away one of the two: the log goes from two "a:plain" entries to one, then to
  // none.
  MessageCenter::AddListener(key, {&a, &Listener::OnPlain});
  MessageCenter::AddListener(key, {&b, &Listener::OnPlain});
  MessageCenter::AddListener(key, FreeHandler);
  MessageCenter::SendMessage(key);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:plain", "a:plain", "b:plain", "free"}));

  g_log.clear();
  MessageCenter::RemoveListener(key, {&a, &Listener::OnPlain});
  MessageCenter::RemoveListener(key, FreeHandler);
  MessageCenter::RemoveListener(key, {&a, &Listener::OnValues});  // never registered: nothing
  MessageCenter::RemoveListener("NEVER", {&a, &Listener::OnPlain});
  MessageCenter::SendMessage(key);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:plain", "b:plain"}));

  g_log.clear();
  MessageCenter::RemoveListener(key, {&a, &Listener::OnPlain});
  MessageCenter::RemoveListener(key, {&b, &Listener::OnPlain});
  MessageCenter::SendMessage(key);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(MessageCenterTest, LambdaHandlerKeptForRemoval) {
  int owner = 0, other = 0;
  int calls = 0;
  // Both handlers wrap the same lambda and differ just in the owner pointer, so the owner has to
  // tell them apart at removal. Two calls on the first send and one on the second bring the count
  // to 3.
  auto make = [&](const void* o) { return MessageCenter::MessageNoParam(o, [&calls] { ++calls; }); };
  MessageCenter::MessageNoParam h1 = make(&owner), h2 = make(&other);
  MessageCenter::AddListener("K", h1);
  MessageCenter::AddListener("K", h2);
  MessageCenter::SendMessage("K");
  EXPECT_EQ(calls, 2);
  MessageCenter::RemoveListener("K", h1);
  MessageCenter::SendMessage("K");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(MessageCenter::ListenerCount("K"), 1u);
}

TEST_F(MessageCenterTest, AHandlerRemovedDuringASendIsSkippedByIt) {
  // A destroys B's object, as a window closed by an earlier handler of the same message would.
  auto b = std::make_unique<Listener>(Listener{"b"});
  Listener c{"c"};
  struct Remover {
    std::unique_ptr<Listener>* victim;
    void Run(const MessageCenter::Values&) {
      g_log.push_back("A");
      // Both removals must come before the reset: they need the object's address to match the
      // registrations, and the running send would otherwise go on to call a destroyed object.
      MessageCenter::RemoveListener("K", {victim->get(), &Listener::OnValues});
      MessageCenter::RemoveListener("K", {victim->get(), &Listener::OnPlain});
      victim->reset();
    }
  } a{&b};
  MessageCenter::AddListener("K", {&a, &Remover::Run});
  MessageCenter::AddListener("K", {b.get(), &Listener::OnValues});
  MessageCenter::AddListener("K", {&c, &Listener::OnValues});
  // The victim sits in both chains, so the skip is tested later in the chain now running as well
  // as in the one that starts after it.
  MessageCenter::AddListener("K", {b.get(), &Listener::OnPlain});
  MessageCenter::SendMessage("K", {1});
  EXPECT_EQ(g_log, (std::vector<std::string>{"A", "c:1"}));
  g_log.clear();
  MessageCenter::SendMessage("K", {2});
  EXPECT_EQ(g_log, (std::vector<std::string>{"A", "c:2"}));
}

TEST_F(MessageCenterTest, RemovingOneOfTwoRegistrationsDuringASendSkipsOnlyThatOne) {
  Listener b{"b"};
  struct Remover {
    Listener* victim;
    void Run() { MessageCenter::RemoveListener("K", {victim, &Listener::OnPlain}); }
  } a{&b};
  MessageCenter::AddListener("K", {&b, &Listener::OnPlain});
  MessageCenter::AddListener("K", {&a, &Remover::Run});
  // Equal registrations stand on both sides of the remover. The first has already run when the
  // removal happens, so one "b:plain" is logged, and the count drops from 3 to 2.
  MessageCenter::AddListener("K", {&b, &Listener::OnPlain});
  MessageCenter::SendMessage("K");
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:plain"})) << "the first ran before; the last is removed";
  EXPECT_EQ(MessageCenter::ListenerCount("K"), 2u);
}

TEST_F(MessageCenterTest, AddDuringSendRunsOnlyInLaterChains) {
  Listener late{"late"};
  struct Adder {
    Listener* late;
    void Run(const MessageCenter::Values&) {
      g_log.push_back("adder");
      MessageCenter::AddListener("K", {late, &Listener::OnPlain});   // other chain: runs now
      MessageCenter::AddListener("K", {late, &Listener::OnValues});  // own chain: next send
    }
  } adder{&late};
  MessageCenter::AddListener("K", {&adder, &Adder::Run});
  // The value chain does not grow while it runs, but the no-value chain is read after it ends.
  // That is why "late:plain" appears in this send and "late:7" does not.
  MessageCenter::SendMessage("K", {7});
  EXPECT_EQ(g_log, (std::vector<std::string>{"adder", "late:plain"}));
}

TEST_F(MessageCenterTest, FailingHandlerEndsSendAndReachesSender) {
  Listener after{"after"};
  struct Thrower {
    void Run(const MessageCenter::Values&) { throw std::runtime_error("boom"); }
  } t;
  MessageCenter::AddListener("K", {&t, &Thrower::Run});
  MessageCenter::AddListener("K", {&after, &Listener::OnValues});
  MessageCenter::AddListener("K", {&after, &Listener::OnPlain});
  // The exception passes through SendMessage, so neither the next value handler nor the no-value
  // chain runs, and the log stays empty.
  EXPECT_THROW(MessageCenter::SendMessage("K", {1}), std::runtime_error);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(MessageCenter::ListenerCount("K"), 3u);  // registrations untouched
}

TEST_F(MessageCenterTest, ClearDuringSendSkipsTheRestOfThatSend) {
  Listener b{"b"};
  struct Clearer {
    // Empties the registry from inside a running handler, so the send must cope with its own chain
    // vanishing. The second handler is still waiting then and must not run.
    void Run() { MessageCenter::ClearMessage(); }
  } c;
  MessageCenter::AddListener("K", {&c, &Clearer::Run});
  MessageCenter::AddListener("K", {&b, &Listener::OnPlain});
  MessageCenter::SendMessage("K");
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(MessageCenter::ListenerCount("K"), 0u);
}

TEST(MessageName, EachEqualsItsIdentifier) {
// The # operator turns the identifier into its own text, so a constant whose value differs from
// its name fails. A new message name is covered once it gets a line here.
#define LK_CHECK_NAME(n) EXPECT_EQ(MessageName::n, #n)
  LK_CHECK_NAME(ON_COIN_ADD);
  LK_CHECK_NAME(ON_COIN_USE);
  LK_CHECK_NAME(ON_DIAMOND_ADD);
  LK_CHECK_NAME(ON_DIAMOND_USE);
  LK_CHECK_NAME(ON_STAR_ADD);
  LK_CHECK_NAME(ON_STAR_USE);
  LK_CHECK_NAME(ON_EXP_CHANGE);
  LK_CHECK_NAME(ON_LEVEL_CHANGE);
  LK_CHECK_NAME(ON_HEART_CHANGE);
  LK_CHECK_NAME(ON_LANGUAGE_CHANGE);
  LK_CHECK_NAME(ON_INFINITEREWARD_CHANGE);
  LK_CHECK_NAME(ON_FINISH_TASK);
  LK_CHECK_NAME(ON_FLASHSALE_REFRESH);
  LK_CHECK_NAME(ON_SUBGAMEBOARD_REFRESH);
  LK_CHECK_NAME(ON_SHOP_REFRESH);
  LK_CHECK_NAME(ON_BATTLEPASS_TIMEUP);
  LK_CHECK_NAME(ON_DISCOUNT_CHANGE);
  LK_CHECK_NAME(ON_RANKING_CHANGE);
  LK_CHECK_NAME(ON_RANKING_ADD);
  LK_CHECK_NAME(ON_RANKING_CONNECTED);
  LK_CHECK_NAME(ON_TASK_DAILY_REWARD_STATE_CHANGE);
  LK_CHECK_NAME(ON_GAME_PAUSE);
  LK_CHECK_NAME(ON_GAME_RESUME);
  LK_CHECK_NAME(ON_STEPS_CHANGE);
  LK_CHECK_NAME(ON_INSTALLDATA_GET);
  LK_CHECK_NAME(ON_NAME_CHANGE);
#undef LK_CHECK_NAME
}

}  // namespace
