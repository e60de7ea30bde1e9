/*
 * Writes the headers of each request in the form its server kind expects. HeadLoader receives
 * every call, and Pick chooses the Kii or Kestrova set from the ServerType in the parameters
 * passed along, so one loader serves objects of different kinds. The sets hold no state: token,
 * application id and key come from those parameters. A kind without a set ends in an exception.
 */
#include "cloud/head_loader.h"

#include <stdexcept>

namespace lk {

HeadParameters HeadParameters::FromCurrent() {
  const auto& c = CloudInitializing::Instance();
  // The values follow the member order of HeadParameters. Token and AppId are both strings, so
  // swapping them would still compile.
  return {c.Token, c.AppID, c.AppKey, c.ServerType, c.Url};
}

namespace {
using R = engine::WebRequest;
using H = HeadParameters;

void Kii(R& r, const H& h) {
  r.SetRequestHeader("x-kii-appid", h.AppId);
  // An absent key is passed on as an empty string.
  r.SetRequestHeader("x-kii-appkey", h.Appkey.value_or(std::string()));
}
// A token "abc" becomes "Bearer abc"; the space belongs to the scheme.
void Bearer(R& r, const H& h) { r.SetRequestHeader("Authorization", "Bearer " + h.Token); }
void KiiAuth(R& r, const H& h) {
  Bearer(r, h);
  Kii(r, h);
}
void KiiTyped(R& r, const H& h, const char* type) {
  r.SetRequestHeader("Content-Type", type);
  KiiAuth(r, h);
}

// The token is set whatever it holds, so requests made before a login pass it on too, even when it
// is empty.
void Own(R& r, const H& h, const char* type) {
  r.SetRequestHeader("kestrova-token", h.Token);
  r.SetRequestHeader("Content-Type", type);
  r.SetRequestHeader("kestrova-appid", h.AppId);
}
void OwnJson(R& r, const H& h) { Own(r, h, "application/json;charset=utf-8"); }
}  // namespace

// Registration and password login carry no Authorization header on Kii, since the user has yet to
// obtain a token.
void KiiHead::SetRegisterHead(R& r, const H& h) {
  r.SetRequestHeader("Content-Type", "application/vnd.kii.RegistrationRequest+json");
  Kii(r, h);
}
void KiiHead::SetLoginHead(R& r, const H& h) {
  r.SetRequestHeader("Content-Type", "application/json");
  Kii(r, h);
}
// The requests that use KiiAuth alone here send no body, so they set no Content-Type.
void KiiHead::SetLoginTokenHead(R& r, const H& h) { KiiAuth(r, h); }
void KiiHead::SetRefreshHead(R& r, const H& h) { KiiAuth(r, h); }
void KiiHead::SetQueryHead(R& r, const H& h) { KiiTyped(r, h, "application/vnd.kii.QueryRequest+json"); }
void KiiHead::SetUpdateUserHead(R& r, const H& h) { KiiTyped(r, h, "application/vnd.kii.UserUpdateRequest+json"); }
void KiiHead::SetUpdateObjectHead(R& r, const H& h) { KiiTyped(r, h, "application/json"); }
void KiiHead::SetDeleteHead(R& r, const H& h) { KiiAuth(r, h); }
void KiiHead::SetServerEndPointHead(R& r, const H& h) { KiiTyped(r, h, "application/json"); }
void KiiHead::SetDownLoadHead(R& r, const H& h) {
  KiiAuth(r, h);
  r.SetRequestHeader("Accept", "*/*");
}
void KiiHead::SetUploadLoadImgHead(R& r, const H& h) {
  KiiAuth(r, h);
  r.SetRequestHeader("Content-Type", "image/jpeg");
}
void KiiHead::SetUploadLoadTextHead(R& r, const H& h) {
  KiiAuth(r, h);
  r.SetRequestHeader("Content-Type", "text/plain");
}
// Publishing names two types: the one of the body it sends and the one it accepts in the reply.
void KiiHead::SetPublishHead(R& r, const H& h) {
  KiiAuth(r, h);
  r.SetRequestHeader("Content-Type", "application/vnd.kii.ObjectBodyPublicationRequest+json");
  r.SetRequestHeader("Accept", "application/vnd.kii.ObjectBodyPublicationResponse+json");
}

// The own server uses the same JSON headers for nearly all operations, including those without a
// body; text upload differs only in its type.
void KestrovaHead::SetRegisterHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetLoginHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetLoginTokenHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetRefreshHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetQueryHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetUpdateUserHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetUpdateObjectHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetDeleteHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetServerEndPointHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetDownLoadHead(R& r, const H& h) { OwnJson(r, h); }
void KestrovaHead::SetUploadLoadImgHead(R&, const H&) {}
void KestrovaHead::SetUploadLoadTextHead(R& r, const H& h) { Own(r, h, "text/plain;charset=utf-8"); }
void KestrovaHead::SetPublishHead(R&, const H&) {}

namespace {
// The static is made on the first call and shared afterwards, which works because the set has no
// members. OwnSet does the same.
KiiHead& KiiSet() {
  static KiiHead k;
  return k;
}
KestrovaHead& OwnSet() {
  static KestrovaHead k;
  return k;
}
// Turns the null of GetHeader into an exception. Callers set the heads before sending, so a user
// of kind None gets the exception from Login or Refresh itself and not through the callback.
// CloudUser::OwnServer() counts None as the own server, so this is where that kind is stopped.
IServerHead& Pick(const H& h) {
  if (auto* set = HeadLoader::GetHeader(h)) return *set;
  throw std::logic_error("No request heads for server type None");
}
}  // namespace

// Returns the interface, so callers depend only on IServerHead and not on how a set is chosen.
IServerHead& HeadLoader::Instance() {
  static HeadLoader loader;
  return loader;
}

IServerHead* HeadLoader::GetHeader(const H& h) {
  // There is no default label, so a compiler that warns about unhandled enumerators points here
  // when a server kind is added. None reaches the null return.
  switch (h.ServerType) {
    case CloudServerType::Kestrova:
      return &OwnSet();
    case CloudServerType::Kii:
      return &KiiSet();
    case CloudServerType::None:
      break;
  }
  return nullptr;
}

// The set is picked anew on each call, so a changed ServerType takes effect with the next request.
// A new operation needs a pure method in IServerHead, a line in the override macro, and a body in
// both sets and here.
void HeadLoader::SetRegisterHead(R& r, const H& h) { Pick(h).SetRegisterHead(r, h); }
void HeadLoader::SetLoginHead(R& r, const H& h) { Pick(h).SetLoginHead(r, h); }
void HeadLoader::SetLoginTokenHead(R& r, const H& h) { Pick(h).SetLoginTokenHead(r, h); }
void HeadLoader::SetRefreshHead(R& r, const H& h) { Pick(h).SetRefreshHead(r, h); }
void HeadLoader::SetQueryHead(R& r, const H& h) { Pick(h).SetQueryHead(r, h); }
void HeadLoader::SetUpdateUserHead(R& r, const H& h) { Pick(h).SetUpdateUserHead(r, h); }
void HeadLoader::SetUpdateObjectHead(R& r, const H& h) { Pick(h).SetUpdateObjectHead(r, h); }
void HeadLoader::SetDeleteHead(R& r, const H& h) { Pick(h).SetDeleteHead(r, h); }
void HeadLoader::SetServerEndPointHead(R& r, const H& h) { Pick(h).SetServerEndPointHead(r, h); }
void HeadLoader::SetDownLoadHead(R& r, const H& h) { Pick(h).SetDownLoadHead(r, h); }
void HeadLoader::SetUploadLoadImgHead(R& r, const H& h) { Pick(h).SetUploadLoadImgHead(r, h); }
void HeadLoader::SetUploadLoadTextHead(R& r, const H& h) { Pick(h).SetUploadLoadTextHead(r, h); }
void HeadLoader::SetPublishHead(R& r, const H& h) { Pick(h).SetPublishHead(r, h); }

}  // namespace lk
