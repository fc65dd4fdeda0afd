// Credentials in front of the host, percent-encoded as MakeURL writes them,
// go to the server decoded as Basic authentication, and only to that server.
#include "common/fake_settings.h"
#include "engine/network_fetch_fixture.h"
#include "links/url_utils.h"

namespace gleanery::test {
namespace {

using NetworkFetchBasicAuth = NetworkFetchTest;

TEST_F(NetworkFetchBasicAuth, CredentialsFromTheUrlReachTheServer) {
    struct Case {
        std::string user;
        std::string password;
    };
    const Case cases[] = {
        {"user", "p@ss"},   {"user", "p#ss"},           {"user", "p:ss"},
        {"user", "50%off"}, {"user", "a/b@c:d#e%41f?"}, {"name@example.org", "\xC3\xBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + " / " + c.password);
        server.requireBasicAuth("/members/page.html", c.user, c.password, "<html>inside</html>");
        FakeSettings settings;
        settings.set("txtName", c.user).set("txtPassword", c.password);
        EXPECT_EQ(run(URLEncode(MakeURL(server.url("/members/page.html"), settings))), 200);
        EXPECT_EQ(fetch.Content(), "<html>inside</html>");
    }
}

TEST_F(NetworkFetchBasicAuth, AnAtSignInThePathOrQueryIsNotCredentials) {
    server.page("/mail@home/index.html", "path with at");
    EXPECT_EQ(run(server.url("/mail@home/index.html?to=a@b")), 200);
    EXPECT_EQ(fetch.Content(), "path with at");
    EXPECT_EQ(server.lastRequestHeader("/mail@home/index.html", "Authorization"), "");
}

TEST_F(NetworkFetchBasicAuth, CredentialsFollowARedirectOnTheSameServerOnly) {
    TestServer other;
    other.page("/landing.html", "other server");
    server.redirect("/members/start.html", "/members/next.html");
    server.redirect("/members/next.html", other.url("/landing.html"));

    EXPECT_EQ(run("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/members/start.html"), 200);
    EXPECT_EQ(fetch.Content(), "other server");
    EXPECT_NE(server.lastRequestHeader("/members/next.html", "Authorization"), "");
    EXPECT_EQ(other.lastRequestHeader("/landing.html", "Authorization"), "");
}

}  // namespace
}  // namespace gleanery::test
