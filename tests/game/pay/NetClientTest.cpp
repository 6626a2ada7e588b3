// The secure client and the payment service against the sandbox: what goes on the wire, how each
// answer and each failure below the envelope reaches the caller (exactly once).
#include <gtest/gtest.h>

#include "PayFixture.h"
#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "game/services/net/NetClient.h"
#include "game/services/pay/IAPManager.h"
#include "game/services/pay/PayManager.h"

using Net::NetClient;
using Pay::PayConfigResp;
using Pay::PayManager;

namespace {

// Sends PayManager's configuration and link requests to the local sandbox, then compares what the
// sandbox recorded with what the callback received. AskConfig gathers one request's result in an
// Outcome, where calls stays 0 if no answer came and reaches 2 if one came twice. Answers arrive
// only while RunUntil steps the game world, so each request is followed by such a wait. The
// fixture installs and reloads the global PaySettings around its tests; the plain PayRequestTest
// cases have no fixture, so the one that changes the settings reloads them itself.
struct Outcome {
  int calls = 0;
  bool ok = false;
  PayConfigResp config;
};

class NetClientTest : public PayTest {
 protected:
  // One configuration request; waits for its answer (and a little more, to see a second call).
  Outcome AskConfig(double seconds = 10) {
    // The callback writes into this local by reference, so the wait must outlast the request. A
    // test that expects a slow failure passes more seconds than the client's timeout, as 5 against
    // 0.5 below.
    Outcome out;
    PayManager::GetPayConfig("RECHARGE", [&out](bool ok, PayConfigResp c) {
      ++out.calls;
      out.ok = ok;
      out.config = std::move(c);
    });
    // The result is dropped on purpose: if no answer comes in time, calls stays 0 and the caller's
    // own check on it fails.
    RunUntil([&] { return out.calls > 0; }, seconds);
    RunUntil([] { return false; }, 0.05);
    return out;
  }
};

TEST_F(NetClientTest, TwoRequestsInOneSecondShareOnlyTheTimestampAndTheSignatureCoversTheDataAsSent) {
  nlohmann::json a, b;
  // Two requests sent back to back can still fall on either side of a full second. If all three
  // attempts do, the timestamp check after the loop fails.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The sandbox is shared by the whole test program and may already hold requests, so this
    // attempt's pair is found by its offset from here.
    const size_t before = Server().Requests().size();
    // Successes count 1 and failures 100, so two successes give exactly 2. A single failure ends
    // the wait at once with 100 or 101 and fails the equality check.
    int answers = 0;
    for (int i = 0; i < 2; ++i)
      PayManager::GetPayConfig("RECHARGE", [&answers](bool ok, PayConfigResp) { answers += ok ? 1 : 100; });
    ASSERT_TRUE(RunUntil([&] { return answers >= 2; }));
    ASSERT_EQ(answers, 2);
    const auto all = Server().Requests();
    ASSERT_EQ(all.size(), before + 2);
    a = all[before];
    b = all[before + 1];
    if (a["timestamp"] == b["timestamp"]) break;  // else they straddled a second: again
  }
  EXPECT_EQ(a["timestamp"], b["timestamp"]);
  EXPECT_EQ(a["body"], b["body"]);  // the same parameters...
  EXPECT_NE(a["request_data"], b["request_data"]);  // ...under a fresh vector each
  EXPECT_NE(a["iv"], b["iv"]);
  EXPECT_NE(a["rsa"], b["rsa"]);
  EXPECT_NE(a["sign"], b["sign"]);
  const auto settings = SandboxSettings();
  for (const auto& r : {a, b}) {
    // The Base64 text itself, before form encoding ('+', '/' and '=' included).
    EXPECT_EQ(r["sign"], NetClient::Sign(settings.SIGN_KEY, r["request_data"], r["timestamp"]));
    EXPECT_EQ(r["iv"].get<std::string>().size(), 16u);
  }
  // Compared as text, not as parsed JSON, so the order of the keys is checked too.
  EXPECT_EQ(a["body"],
            R"({"order_type":"RECHARGE","version_code":1,"media_source":"test","platform":"approval","product_id":690,)"
            R"("user_id":5001,"country":"US"})");
}

TEST_F(NetClientTest, EachAnswerAndEachFailureBelowTheEnvelopeReachesTheCallerOnce) {
  struct Case {
    const char* mode;
    bool ok;
    size_t groups;
    const char* logged;  // a part of the one error line, when it fails
  };
  // emptypayload is a success with no groups, while empty is a failure: a caller may be told ok
  // and still get nothing to list.
  const Case cases[] = {
      {"normal", true, 2, nullptr},
      {"emptypayload", true, 0, nullptr},
      {"error", false, 0, "错误码:500, 错误信息:sandbox error, told to fail"},
      {"badsign", false, 0, "错误码:401, 错误信息:signature check failed"},
      {"empty", false, 0, "返回数据为空"},
      {"garbage", false, 0, "返回数据无法读取"},
      {"wrongkey", false, 0, "返回数据无法解密"},
      {"http502", false, 0, "HTTP 502"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Server().Mode(c.mode);
    // A new capture for each row, so the error count covers this request alone.
    engine::log::Capture log;
    const Outcome out = AskConfig();
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.ok, c.ok);
    // Checked for failures too: they must hand over an empty configuration, not a partly filled
    // one.
    EXPECT_EQ(out.config.attributions.size(), c.groups);
    if (c.logged) {
      EXPECT_EQ(log.Count(engine::log::Level::Error), 1);
      EXPECT_TRUE(log.Contains(c.logged));
      EXPECT_FALSE(out.config.pay_list.has_value());
    } else {
      EXPECT_EQ(log.Count(engine::log::Level::Error), 0);
      EXPECT_TRUE(log.Contains("NetClient--- 收到接口:https://127.0.0.1:"));
    }
  }
}

TEST_F(NetClientTest, NoConnectionAndTheTimeoutFailOnce) {
  {
    // A port nobody listens on: bound, then released.
    auto s = SandboxSettings();
    // Only the host changes; the keys stay those of the sandbox, so the failure comes from the
    // connection and not from signing or decryption.
    s.Host = "127.0.0.1:1";
    Net::PaySettings::Set(s);
    engine::log::Capture log;
    const Outcome out = AskConfig();
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1);
    Net::PaySettings::Set(SandboxSettings());
  }
  {
    Server().Mode("slow");  // answers after 3 s
    // The limits are nested: the client gives up at 0.5 s, the sandbox answers at 3 s and the test
    // waits up to 5 s. If the timeout were ignored, the late answer would still arrive within the
    // wait and show up as ok.
    Net::HttpService::Instance()->Client().SetTimeoutSeconds(0.5);
    const auto start = std::chrono::steady_clock::now();
    const Outcome out = AskConfig(5);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
}

TEST_F(NetClientTest, WithoutSettingsNothingIsSentAndTheCallerHearsNo) {
  // Default settings replace the ones SetUp installed; TearDown reloads them.
  Net::PaySettings::Set({});
  engine::log::Capture log;
  const Outcome out = AskConfig(1);
  EXPECT_EQ(out.calls, 1);
  EXPECT_FALSE(out.ok);
  EXPECT_TRUE(log.Contains("支付服务未配置"));
}

TEST_F(NetClientTest, TheConfigurationListsItsGroupsAndTheLinkOpensTheCheckout) {
  const Outcome config = AskConfig();
  ASSERT_TRUE(config.ok);
  // Flattened to group/channel, so one comparison covers the order of the groups and of the
  // channels inside each.
  std::vector<std::string> channels;
  for (const auto& g : config.config.attributions)
    for (const auto& ch : g.channel_infos) channels.push_back(g.desc + "/" + ch.channel_code);
  EXPECT_EQ(channels, (std::vector<std::string>{"Card/bank_card", "Card/credit_card", "Wallet/wallet_a", "Wallet/wallet_b"}));

  int calls = 0;
  Pay::PayLinkResp link;
  PayManager::GetPayLink("0.990000009536743", "RECHARGE", "wallet_b", config.config,
                         [&](bool ok, Pay::PayLinkResp r) {
                           ++calls;
                           EXPECT_TRUE(ok);
                           link = std::move(r);
                         });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  // rfind with position 0 can match only at the very start, which makes this a starts-with test.
  EXPECT_EQ(link.link.rfind("https://127.0.0.1:" + std::to_string(Server().port()) + "/checkout/", 0), 0u) << link.link;
  // The sandbox checked the keys and their order; the values travel as given.
  const auto body = nlohmann::ordered_json::parse(Server().Requests().back()["body"].get<std::string>());
  EXPECT_EQ(body["amount"], "0.990000009536743");
  EXPECT_EQ(body["extend_param"]["balance_money"], "0.990000009536743");
  EXPECT_EQ(body["channel"], "wallet_b");
  // This value comes with the configuration passed to GetPayLink; the request built below from a
  // response without it sends null instead.
  EXPECT_EQ(body["interface_version"], "1");
}

// ---- Without the sandbox --------------------------------------------------------------------

TEST(PayRequestTest, TheLinkRequestSendsMissingTextsAsNullAndAFreshOrderIdEachTime) {
  Pay::PayConfigResp resp;
  // Only pay_list is filled in. The texts left out must still appear as keys with a null value,
  // not vanish from the request.
  resp.pay_list = "card";
  const auto p = PayManager::LinkParameter("5", "RECHARGE", "bank_card", resp);
  // The expected order is not alphabetical, so the parameter object has to keep insertion order; a
  // plain nlohmann::json would sort its keys.
  std::vector<std::string> keys;
  for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"platform", "platform_order_id", "product_id", "amount", "order_type",
                                            "currency", "channel", "pay_list", "original_pay_list", "h5_version",
                                            "interface_version", "connection_info", "account_info", "extend_param"}));
  EXPECT_EQ(p["pay_list"], "card");
  EXPECT_TRUE(p["interface_version"].is_null());
  EXPECT_TRUE(p["h5_version"].is_null());
  const std::string nested = p["connection_info"].dump() + p["account_info"].dump() + p["extend_param"].dump();
  const std::string keysInOrder[] = {"user_agent", "device_id", "iP", "country", "media_source", "user_id",
                                     "create_time", "role", "birthday", "uniwebview", "theme", "language",
                                     "balance_money", "bonus_money"};
  // Each search starts where the previous key was found, so a key that comes too early is not
  // found and the loop stops there.
  size_t at = 0;
  for (const auto& k : keysInOrder) {
    const size_t found = nested.find("\"" + k + "\"", at);
    ASSERT_NE(found, std::string::npos) << k;
    at = found;
  }
  EXPECT_EQ(p["extend_param"]["uniwebview"], 1);
  EXPECT_EQ(p["extend_param"]["bonus_money"], 0);
  EXPECT_EQ(p["account_info"]["user_id"], 5001);

  const std::string a = PayManager::PlatformOrderId(), b = PayManager::PlatformOrderId();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("690_5001_", 0), 0u);
  // The prefix has 9 characters, so the whole id has 9 + 36 + 1 + 13 = 59.
  EXPECT_EQ(a.size(), std::string("690_5001_").size() + 36 + 1 + 13);
}

TEST(PayRequestTest, AmountsTravelAsTheWidenedFloatWithFifteenDigits) {
  // 0.99f widened to double is about 0.9900000095367432, and fifteen significant digits leave
  // 0.990000009536743. 5 is exact in a float and prints without decimals.
  const std::pair<float, const char*> cases[] = {
      {0.99f, "0.990000009536743"}, {5.0f, "5"}, {4.99f, "4.98999977111816"}, {99.99f, "99.9899978637695"}};
  for (const auto& [price, text] : cases) EXPECT_EQ(ZorviGame::IAPManager::AmountText(price), text) << price;
}

TEST(PayRequestTest, HelpersEncryptWithEitherKeyFormAndDrawVectorsFromTheSixtyTwoCharacters) {
  // The two-argument Encrypt and Decrypt take their key from these settings; the three-argument
  // form is given the same key and must produce the same text.
  Net::PaySettings s;
  s.AES_KEY = "0123456789abcdef";
  Net::PaySettings::Set(s);
  const std::string iv = Encrypt::AESHelper::GenerateIV(16);
  ASSERT_EQ(iv.size(), 16u);
  EXPECT_EQ(iv.find_first_not_of(engine::crypto::kAlphaNumeric), std::string::npos);
  EXPECT_NE(iv, Encrypt::AESHelper::GenerateIV(16));
  const std::string text = R"({"amount":"0.99","名":"温泉"})";
  const std::string sealed = Encrypt::AESHelper::Encrypt(text, iv);
  EXPECT_EQ(sealed, Encrypt::AESHelper::Encrypt(text, s.AES_KEY, iv));
  EXPECT_EQ(Encrypt::AESHelper::Decrypt(sealed, iv), text);
  // With the wrong vector, decryption may fail or yield other text; both are accepted, and only
  // getting the original back is an error.
  EXPECT_FALSE(Encrypt::AESHelper::Decrypt(sealed, "another vector!!").has_value() &&
               *Encrypt::AESHelper::Decrypt(sealed, "another vector!!") == text);
  EXPECT_EQ(Net::Encrypt::MD5Helper::CreateMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // A form decoder reads a bare '+' as a space, which would corrupt Base64 data, so all three
  // special characters must be escaped.
  EXPECT_EQ(engine::net::FormEncode({{"request_data", "a+b/c=="}}), "request_data=a%2Bb%2Fc%3D%3D");
  Net::PaySettings::Reload();
}

}  // namespace
