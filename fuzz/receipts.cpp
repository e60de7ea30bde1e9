// The local store's receipts: the unconfirmed purchases it keeps on disk until the game confirms
// them, read back at start, and the signature check of each receipt. Input: up to two parts, the
// unconfirmed-purchase file and its ".bak".
//
// After any input: unreadable receipts are logged and the store starts with none rather than
// crashing; when the file is damaged and its backup holds receipts, those paid purchases are the
// ones recovered; every receipt's store data is checked without a crash.
#include "framework/json_template.h"
#include "framework/ks_json.h"
#include "fuzz/support.h"
#include "services/purchase_manager.h"

namespace {
using lk::fuzz::Check;

// The receipts a copy holds when it reads as a receipt list; none otherwise.
std::optional<std::vector<lk::StoreReceipt>> Receipts(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    auto list = lk::KsJson::FromEngineJson<lk::JsonTemplate<lk::StoreReceipt>>(text);
    if (list) return list->values;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::string Ids(const std::vector<lk::StoreReceipt>& list) {
  std::string out;
  for (const auto& r : list)
    out += r.transactionId + '\x1f' + r.productId + '\x1f' + r.payload + '\x1f' + r.storeData + '\x1e';
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  const auto parts = lk::fuzz::SplitParts(data, size, 2);
  const std::string file = parts[0];
  const std::string bak = parts.size() > 1 ? parts[1] : std::string();
  lk::fuzz::ScratchDir dir;
  if (!file.empty()) dir.Put(lk::LocalStore::kUnconfirmedFile, file);
  if (!bak.empty()) dir.Put(std::string(lk::LocalStore::kUnconfirmedFile) + ".bak", bak);

  lk::LocalStore store("fuzz-signing-key");
  store.Initialize(lk::PurchaseSetting(), lk::CurrencyPriceSetting());
  const auto unconfirmed = store.Unconfirmed();
  for (const auto& r : unconfirmed) {
    (void)store.VerifyStoreData(r.storeData);
    store.ConfirmPendingPurchase(r.transactionId);
  }
  if (auto fromFile = Receipts(file)) {
    Check(Ids(unconfirmed) == Ids(*fromFile), "the readable receipts of the file were not the ones recovered");
  } else if (auto fromBak = Receipts(bak)) {
    Check(Ids(unconfirmed) == Ids(*fromBak), "the paid purchases of the good backup copy were not recovered");
  }
  return 0;
}
