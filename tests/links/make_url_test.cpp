#include <gtest/gtest.h>

#include "common/fake_settings.h"
#include "links/url_utils.h"

namespace gleanery {
namespace {

struct MakeUrlCase {
    const char* name;
    const char* password;
    bool allowParameters;
    const char* in;
    const char* out;
};

TEST(UrlMakeUrl, BuildsTheFetchableUrl) {
    const MakeUrlCase cases[] = {
        {"", "", false, "srv.dom.example/a.asp?id=3", "http://srv.dom.example/a.asp"},
        {"", "", true, "srv.dom.example/a.asp?id=3", "http://srv.dom.example/a.asp?id=3"},
        {"", "", false, " srv.dom.example/a.asp ?id=3", "http://srv.dom.example/a.asp"},
        // Scheme and host in lower case, path and query as written.
        {"", "", true, "HTTP://WWW.Site.example:80/A.htm?Q=X", "http://www.site.example:80/A.htm?Q=X"},
        {"", "", false, "HTTPS://Srv.dom.example?x", "https://srv.dom.example"},
        {"", "", false, "http://srv.dom.example/a.htm#x?y=1", "http://srv.dom.example/a.htm"},
        {"", "", true, "http://srv.dom.example/a.asp?p=1#sec", "http://srv.dom.example/a.asp?p=1"},
        // Credential prefix forms: both parts and ":" always written, trimmed.
        {"jo", "", false, "srv.dom.example/", "http://jo:@srv.dom.example/"},
        {" jo ", " pw ", false, "http://srv.dom.example/", "http://jo:pw@srv.dom.example/"},
        // Percent-encoded, so that nothing in them ends them early.
        {"jo doe", "p/?#@:%41\xC3\xBC", false, "http://srv.dom.example/",
         "http://jo%20doe:p%2F%3F%23%40%3A%2541%C3%BC@srv.dom.example/"},
        {"a-._~", "!$&'()*+,;=", false, "http://srv.dom.example/", "http://a-._~:!$&'()*+,;=@srv.dom.example/"},
        // Credentials in the URL are replaced by the job's, or dropped.
        {"jo", "pw", false, "https://old@srv.dom.example/", "https://jo:pw@srv.dom.example/"},
        {"", "", false, "http://old:x@srv.dom.example/a", "http://srv.dom.example/a"},
    };
    for (const auto& c : cases) {
        FakeSettings settings;
        settings.set(Field::txtName.name, c.name).set(Field::txtPassword.name, c.password)
            .tick(Field::chkAllowParameters.name, c.allowParameters);
        EXPECT_EQ(MakeURL(c.in, settings), c.out) << c.in;
    }
}

TEST(UrlMakeUrl, OnlyAnAtInTheAuthorityEndsCredentials) {
    FakeSettings settings;
    settings.tick(Field::chkAllowParameters.name);
    EXPECT_EQ(MakeURL("http://dom.example/a@b.htm", settings), "http://dom.example/a@b.htm");
    EXPECT_EQ(MakeURL("http://dom.example?mail=a@b", settings), "http://dom.example?mail=a@b");
    settings.set(Field::txtName.name, "jo").set(Field::txtPassword.name, "p@ss");
    // A password holding "@" still leaves the host, and a second pass changes nothing.
    const std::string once = MakeURL("http://srv.dom.example/a@b", settings);
    EXPECT_EQ(once, "http://jo:p%40ss@srv.dom.example/a@b");
    EXPECT_EQ(MakeURL(once, settings), once);
    EXPECT_EQ(GetServer(once), "srv");
    EXPECT_EQ(GetDomain(once), "dom.example");
}

}  // namespace
}  // namespace gleanery
