// Request heads: the headers each kind of request carries, per server kind. Every operation of
// the client names its kind and hands the request with its head parameters to HeadLoader.
#pragma once
#include <optional>
#include <string>

#include "cloud/cloud_initializing.h"
#include "engine/web.h"

namespace lk {

// The copy of the configuration that a user, bucket or server-code entry takes when it is made;
// a later token reaches only objects made afterwards.
struct HeadParameters {
  std::string Token;
  std::string AppId;
  std::optional<std::string> Appkey;
  CloudServerType ServerType = CloudServerType::None;
  std::string Url;

  static HeadParameters FromCurrent();
};

class IServerHead {
 public:
  virtual ~IServerHead() = default;
  virtual void SetRegisterHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetLoginHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetLoginTokenHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetRefreshHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetQueryHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetUpdateUserHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetUpdateObjectHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetDeleteHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetServerEndPointHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetDownLoadHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetUploadLoadImgHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetUploadLoadTextHead(engine::WebRequest& r, const HeadParameters& h) = 0;
  virtual void SetPublishHead(engine::WebRequest& r, const HeadParameters& h) = 0;
};

#define LK_SERVER_HEAD_OVERRIDES                                                       \
  void SetRegisterHead(engine::WebRequest& r, const HeadParameters& h) override;       \
  void SetLoginHead(engine::WebRequest& r, const HeadParameters& h) override;          \
  void SetLoginTokenHead(engine::WebRequest& r, const HeadParameters& h) override;     \
  void SetRefreshHead(engine::WebRequest& r, const HeadParameters& h) override;        \
  void SetQueryHead(engine::WebRequest& r, const HeadParameters& h) override;          \
  void SetUpdateUserHead(engine::WebRequest& r, const HeadParameters& h) override;     \
  void SetUpdateObjectHead(engine::WebRequest& r, const HeadParameters& h) override;   \
  void SetDeleteHead(engine::WebRequest& r, const HeadParameters& h) override;         \
  void SetServerEndPointHead(engine::WebRequest& r, const HeadParameters& h) override; \
  void SetDownLoadHead(engine::WebRequest& r, const HeadParameters& h) override;       \
  void SetUploadLoadImgHead(engine::WebRequest& r, const HeadParameters& h) override;  \
  void SetUploadLoadTextHead(engine::WebRequest& r, const HeadParameters& h) override; \
  void SetPublishHead(engine::WebRequest& r, const HeadParameters& h) override;

// Kii Cloud: application id and key on every request, the token as a bearer credential.
class KiiHead : public IServerHead {
 public:
  LK_SERVER_HEAD_OVERRIDES
};

// The own server: the token bare in "kestrova-token", never the application key.
class KestrovaHead : public IServerHead {
 public:
  LK_SERVER_HEAD_OVERRIDES
};

// Forwards each head to the set of the parameters' server kind; kind None throws.
class HeadLoader : public IServerHead {
 public:
  static IServerHead& Instance();
  // The head set of the kind; none for None.
  static IServerHead* GetHeader(const HeadParameters& headparas);
  LK_SERVER_HEAD_OVERRIDES
};

#undef LK_SERVER_HEAD_OVERRIDES

}  // namespace lk
