/*
 * Plays three analytics classes that share one event log and one failure switch, so a test can
 * check the order of events across all of them. Each static method checks its activity argument if
 * it has one, turns its numbers into text and passes the rest to Record. Record either throws or
 * adds a line prefixed with the short class name, such as "UmengUtil.RecordPay(6, 60, 1)".
 */
#include "engine/android/fake_analytics.h"

#include <sstream>

#include "engine/error.h"

namespace engine::android {

std::string FakeAnalytics::Text(double value) {
  std::ostringstream out;
  // Fifteen significant digits let a typed decimal come back as it was: 0.99 stays "0.99", where
  // 17 digits would give 0.98999999999999999. The default of 6 would turn 1234567.89 into
  // 1.23457e+06.
  out.precision(15);
  out << value;
  return out.str();
}

void FakeAnalytics::Record(const std::string& cls, const std::string& method, const std::vector<std::string>& args) {
  // Thrown before logging, so a failed call leaves no line. The activity check runs earlier still,
  // so a null activity gives the NullPointerException even while failing is set.
  if (failing_) throw HostError("java.lang.IllegalStateException: " + cls + "." + method + ": the service is not available");
  log_.Add(cls + "." + method, args);
}

std::shared_ptr<FakeAnalytics> FakeAnalytics::Install(InProcessRuntime& runtime) {
  // Each lambda below holds its own reference, so the fake lives as long as the registered classes
  // do, even if the caller drops the returned pointer.
  auto fake = std::make_shared<FakeAnalytics>();
  using S = std::string;

  InProcessClass appsflyer(kAppsflyerClass);
  appsflyer
      .Static("Appsflyer_Purchase", [fake](JavaObject activity, double sum, S sku) {
        RequireActivity(activity, "AppsflyerUtil.Appsflyer_Purchase");
        fake->Record("AppsflyerUtil", "Appsflyer_Purchase", {Text(sum), sku});
      })
      .Static("Appsflyer_UploadUser", [fake](JavaObject activity, S name, S email, S phone) {
        RequireActivity(activity, "AppsflyerUtil.Appsflyer_UploadUser");
        fake->Record("AppsflyerUtil", "Appsflyer_UploadUser", {name, email, phone});
      })
      .Static("Appsflyer_Common", [fake](JavaObject activity, S eventName) {
        RequireActivity(activity, "AppsflyerUtil.Appsflyer_Common");
        fake->Record("AppsflyerUtil", "Appsflyer_Common", {eventName});
      });
  runtime.Register(std::move(appsflyer));

  InProcessClass countly(kCountlyClass);
  countly
      .Static("ZV_Countly_Init", [fake](JavaObject activity, S uuid) {
        RequireActivity(activity, "CountlyUtil.ZV_Countly_Init");
        fake->Record("CountlyUtil", "ZV_Countly_Init", {uuid});
      })
      .Static("ZV_Countly_RecordSimpleEvent",
              [fake](S eventName) { fake->Record("CountlyUtil", "ZV_Countly_RecordSimpleEvent", {eventName}); })
      .Static("ZV_Countly_RecordSumEvent", [fake](S eventName, double sum) {
        fake->Record("CountlyUtil", "ZV_Countly_RecordSumEvent", {eventName, Text(sum)});
      })
      .Static("ZV_Countly_RecordSegEvent", [fake](S eventName, S keys, S values) {
        fake->Record("CountlyUtil", "ZV_Countly_RecordSegEvent", {eventName, keys, values});
      })
      .Static("ZV_Countly_RecordSegSumEvent", [fake](S eventName, S keys, S values, double sum) {
        fake->Record("CountlyUtil", "ZV_Countly_RecordSegSumEvent", {eventName, keys, values, Text(sum)});
      });
  runtime.Register(std::move(countly));

  InProcessClass umeng(kUmengClass);
  umeng
      .Static("RecordPay", [fake](double sum, double coin, int source) {
        fake->Record("UmengUtil", "RecordPay", {Text(sum), Text(coin), std::to_string(source)});
      })
      .Static("RecordSimpleEvent", [fake](S eventName) { fake->Record("UmengUtil", "RecordSimpleEvent", {eventName}); })
      .Static("RecordSegEvent", [fake](S eventName, S keys, S values) {
        fake->Record("UmengUtil", "RecordSegEvent", {eventName, keys, values});
      });
  runtime.Register(std::move(umeng));
  return fake;
}

}  // namespace engine::android
