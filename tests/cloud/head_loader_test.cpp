/*
 * Checks which request headers HeadLoader sets for each kind of server, first on requests that are
 * not sent, then on what the local server receives. One table of member pointers lets the same
 * loops run over the setters of IServerHead, and a helper applies one of them to a fresh request
 * and returns its headers. The lists are compared whole, so an extra header or another order fails
 * as well. The tests on the wire log in through the fixture, clear the server's log and read the
 * headers that arrived.
 */
#include <gtest/gtest.h>

#include "cloud/head_loader.h"
#include "tests/cloud/cloud_fixture.h"

using lk::CloudServerType;
using lk::HeadLoader;
using lk::HeadParameters;
using lk::IServerHead;
using Headers = engine::WebHeaders;

namespace lk_test {
namespace {

using HeadFn = void (IServerHead::*)(engine::WebRequest&, const HeadParameters&);
// The name labels failures, and the own-server test also picks the expected headers by it, so a
// renamed entry needs the same change there.
struct NamedHead {
  const char* name;
  HeadFn fn;
};
// The list is kept by hand: a setter that is not entered here is left out by the loops over it.
const NamedHead kHeads[] = {
    {"Register", &IServerHead::SetRegisterHead},
    {"Login", &IServerHead::SetLoginHead},
    {"LoginToken", &IServerHead::SetLoginTokenHead},
    {"Refresh", &IServerHead::SetRefreshHead},
    {"Query", &IServerHead::SetQueryHead},
    {"UpdateUser", &IServerHead::SetUpdateUserHead},
    {"UpdateObject", &IServerHead::SetUpdateObjectHead},
    {"Delete", &IServerHead::SetDeleteHead},
    {"ServerEndPoint", &IServerHead::SetServerEndPointHead},
    {"DownLoad", &IServerHead::SetDownLoadHead},
    {"UploadImg", &IServerHead::SetUploadLoadImgHead},
    {"UploadText", &IServerHead::SetUploadLoadTextHead},
    {"Publish", &IServerHead::SetPublishHead},
};

// The request is just filled, not sent, so its address does not matter. The kind of server comes
// from the parameters, not from the loader.
Headers HeadersOf(HeadFn fn, const HeadParameters& h) {
  auto req = engine::WebRequest::Get("http://127.0.0.1:1/x");
  (HeadLoader::Instance().*fn)(*req, h);
  return req->requestHeaders();
}

// The initializer goes by position, so it depends on the field order of HeadParameters. The key is
// set for each kind; where it is missing from the headers, the setter left it out.
HeadParameters Params(CloudServerType type, std::string token) {
  return {std::move(token), "app-9", std::optional<std::string>("key-9"), type, "http://h"};
}

TEST(HeadLoaderTest, OwnServerHeadsCarryTheBareTokenAndAppIdButNeverTheKey) {
  const Headers json = {
      {"kestrova-token", "tok"}, {"Content-Type", "application/json;charset=utf-8"}, {"kestrova-appid", "app-9"}};
  const Headers text = {
      {"kestrova-token", "tok"}, {"Content-Type", "text/plain;charset=utf-8"}, {"kestrova-appid", "app-9"}};
  // Three outcomes: plain text for "UploadText", no headers for "UploadImg" and "Publish", JSON
  // for the rest.
  for (const auto& head : kHeads) {
    SCOPED_TRACE(head.name);
    const std::string name = head.name;
    const Headers want = name == "UploadText" ? text : (name == "UploadImg" || name == "Publish") ? Headers{} : json;
    EXPECT_EQ(HeadersOf(head.fn, Params(CloudServerType::Kestrova, "tok")), want);
  }
  // A first login sends the empty token it has.
  EXPECT_EQ(HeadersOf(&IServerHead::SetLoginHead, Params(CloudServerType::Kestrova, "")).front(),
            (std::pair<std::string, std::string>{"kestrova-token", ""}));
}

TEST(HeadLoaderTest, KiiHeadsByKind) {
  const auto h = Params(CloudServerType::Kii, "tok");
  const std::pair<std::string, std::string> auth{"Authorization", "Bearer tok"}, id{"x-kii-appid", "app-9"},
      key{"x-kii-appkey", "key-9"};
  auto type = [](const char* t) { return std::pair<std::string, std::string>{"Content-Type", t}; };
  struct Row {
    HeadFn fn;
    Headers want;
  };
  // Register and login carry no "Authorization", even though the parameters hold a token. The
  // position of the content type differs between rows and is part of the comparison.
  const Row rows[] = {
      {&IServerHead::SetRegisterHead, {type("application/vnd.kii.RegistrationRequest+json"), id, key}},
      {&IServerHead::SetLoginHead, {type("application/json"), id, key}},
      {&IServerHead::SetLoginTokenHead, {auth, id, key}},
      {&IServerHead::SetQueryHead, {type("application/vnd.kii.QueryRequest+json"), auth, id, key}},
      {&IServerHead::SetUpdateUserHead, {type("application/vnd.kii.UserUpdateRequest+json"), auth, id, key}},
      {&IServerHead::SetDownLoadHead, {auth, id, key, {"Accept", "*/*"}}},
      {&IServerHead::SetUploadLoadImgHead, {auth, id, key, type("image/jpeg")}},
      {&IServerHead::SetPublishHead,
       {auth,
        id,
        key,
        type("application/vnd.kii.ObjectBodyPublicationRequest+json"),
        {"Accept", "application/vnd.kii.ObjectBodyPublicationResponse+json"}}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(HeadersOf(rows[i].fn, h), rows[i].want);
  }
}

TEST(HeadLoaderTest, KindNoneHasNoHeadsAndThrows) {
  const auto h = Params(CloudServerType::None, "tok");
  EXPECT_EQ(HeadLoader::GetHeader(h), nullptr);
  // An empty token is no reason to refuse: what decides is the kind.
  EXPECT_NE(HeadLoader::GetHeader(Params(CloudServerType::Kii, "")), nullptr);
  auto req = engine::WebRequest::Get("http://127.0.0.1:1/x");
  for (const auto& head : kHeads)
    EXPECT_THROW((HeadLoader::Instance().*head.fn)(*req, h), std::logic_error) << head.name;
  // One request serves the whole loop, so this shows that no setter left a header behind before it
  // threw.
  EXPECT_TRUE(req->requestHeaders().empty());
}

using HeadsOnTheWireTest = CloudFixture;

// Parameters are a copy: a token that came later is not sent by an object made before it.
TEST_F(HeadsOnTheWireTest, ParametersKeepTheTokenOfTheirMoment) {
  auto& c = lk::CloudInitializing::Instance();
  c.Token = "";
  // Taken while the configured token is empty; the login on the next line must not change this
  // copy.
  const HeadParameters atFirstLogin = HeadParameters::FromCurrent();
  const std::string token = LoginAs("wire");
  ASSERT_EQ(c.Token, token);
  // Set so that the check for a missing "x-kii-appkey" below means something: there is a key that
  // could have been sent.
  c.AppKey = "key-9";

  auto stale = lk::RequestHelper::GET(App("/users/me"));
  HeadLoader::Instance().SetLoginTokenHead(*stale, atFirstLogin);
  auto fresh = lk::RequestHelper::GET(App("/users/me"));
  HeadLoader::Instance().SetLoginTokenHead(*fresh, HeadParameters::FromCurrent());
  server_.ClearRequests();
  // The order of the two calls fixes the log: entry 0 is the stale request, entry 1 the fresh one.
  EXPECT_EQ(Run(stale, false).state.ResponseCode, 401);
  EXPECT_EQ(Run(fresh, false).state.ResponseCode, 200);

  const auto log = server_.Requests();
  ASSERT_EQ(log.size(), 2u);
  // (The server's parser files a header with an empty value under no name, so only "" is seen.)
  EXPECT_EQ(log[0].Header("kestrova-token"), "");
  EXPECT_EQ(log[1].Header("kestrova-token"), token);
  EXPECT_EQ(log[1].Header("kestrova-appid"), server_.appId());
  EXPECT_EQ(log[1].Header("Content-Type"), "application/json;charset=utf-8");
  for (const auto& r : log) {
    EXPECT_FALSE(r.HasHeader("x-kii-appkey"));
    EXPECT_FALSE(r.HasHeader("Authorization"));
  }
}

TEST_F(HeadsOnTheWireTest, ImageUploadGoesWithoutHeadsOrContentType) {
  LoginAs("img");
  auto made = Run(lk::RequestHelper::POST(App("/buckets/HeadBucket/objects"), std::string("{}")));
  // The body can be uploaded just to an object that exists; otherwise the server answers 404.
  const std::string id = nlohmann::json::parse(made.body)["objectID"];
  auto put = lk::RequestHelper::PUT(App("/buckets/HeadBucket/objects/" + id + "/body"), std::string("\x89PNG\r\n", 6));
  HeadLoader::Instance().SetUploadLoadImgHead(*put, HeadParameters::FromCurrent());
  server_.ClearRequests();
  EXPECT_EQ(Run(put, false).state.ResponseCode, 200);
  const auto log = server_.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].HasHeader("kestrova-token"));
  EXPECT_FALSE(log[0].HasHeader("Content-Type"));
  EXPECT_EQ(log[0].body, std::string("\x89PNG\r\n", 6));
}

}  // namespace
}  // namespace lk_test
