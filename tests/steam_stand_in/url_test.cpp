#include "steam_stand_in/url.h"

#include <gtest/gtest.h>

namespace launcher::stand_in {
namespace {

TEST(ParseUrl, TakesHttpAndHttps) {
  struct Case {
    const char* text;
    const char* sent;
    bool isSecure;
    bool isLoopback;
  };
  const Case cases[] = {
      {"http://a.example", "http://a.example", false, false},
      {"HTTPS://a.example:8443/b?c=d#e", "HTTPS://a.example:8443/b?c=d", true, false},
      {"http://a.example?b/c@d", "http://a.example?b/c@d", false, false},
      {"http://LocalHost:80/", "http://LocalHost:80/", false, true},
      {"http://127.0.0.1/", "http://127.0.0.1/", false, true},
      {"http://127.8.8.8:1", "http://127.8.8.8:1", false, true},
      {"http://[::1]:80/", "http://[::1]:80/", false, true},
      {"http://[::2]/", "http://[::2]/", false, false},
      {"http://127.a.example/", "http://127.a.example/", false, false},
      {"http://1278.0.0.1/", "http://1278.0.0.1/", false, false},
      {"http://localhost.example/", "http://localhost.example/", false, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.text);
    const std::optional<Url> url = ParseUrl(each.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->text, each.sent);
    EXPECT_EQ(url->isSecure, each.isSecure);
    EXPECT_EQ(url->isLoopback, each.isLoopback);
  }
}

TEST(ParseUrl, RefusesOthers) {
  const char* const refused[] = {"",
                                 "a.example",
                                 "/a",
                                 "//a.example",
                                 "ftp://a.example",
                                 "file:///a",
                                 "javascript:a",
                                 "http:/a.example",
                                 "http://",
                                 "http:///a",
                                 "http://:80/",
                                 "http://?a",
                                 "http://#a",
                                 "http://user@a.example/",
                                 "http://user:word@a.example/",
                                 " http://a.example",
                                 "http://a.example/b c",
                                 "http://a.example/\r\nHost: b",
                                 "http://a.example\\b",
                                 "http://a.example/\xC3\xA4",
                                 "xhttp://a.example"};
  for (const char* const text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseUrl(text).has_value());
  }
}

TEST(MayLeadTo, KeepsWhatWasSecret) {
  const Url plain = ParseUrl("http://a.example").value();
  const Url secure = ParseUrl("https://a.example").value();
  EXPECT_TRUE(MayLeadTo(plain, plain));
  EXPECT_TRUE(MayLeadTo(plain, secure));
  EXPECT_TRUE(MayLeadTo(secure, secure));
  EXPECT_FALSE(MayLeadTo(secure, plain));
}

}  // namespace
}  // namespace launcher::stand_in
