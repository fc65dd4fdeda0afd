// Redirects are followed up to ten times; the final response is the result.
#include "engine/network_fetch_fixture.h"

namespace gleanery::test {
namespace {

using NetworkFetchRedirect = NetworkFetchTest;

TEST_F(NetworkFetchRedirect, FollowsAbsoluteAndRelativeRedirectsToTheFinalPage) {
    server.redirect("/old.html", server.url("/moved/here.html"), 301);
    server.redirect("/moved/here.html", "final.html", 307);
    server.handle("/moved/final.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Final", "1");
        response.set_content("<html>final</html>", "text/html");
    });

    ASSERT_EQ(run(server.url("/old.html")), 200);
    EXPECT_EQ(fetch.Content(), "<html>final</html>");
    EXPECT_EQ(fetch.GetHeader("X-Final"), "1");
    EXPECT_EQ(fetch.GetHeader("Location"), "");
    EXPECT_EQ(fetch.FinalURL(), server.url("/moved/final.html"));
}

TEST_F(NetworkFetchRedirect, FinalUrlCarriesNoCredentialsOfTheRequestAndIsEmptyWithoutRedirect) {
    TestServer other;
    other.page("/landing.html", "other server");
    server.redirect("/members/start.html", other.url("/landing.html"));
    server.page("/plain.html", "plain");

    ASSERT_EQ(run("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/members/start.html"), 200);
    EXPECT_EQ(fetch.FinalURL(), other.url("/landing.html"));
    ASSERT_EQ(run(server.url("/plain.html")), 200);
    EXPECT_EQ(fetch.FinalURL(), "");
}

TEST_F(NetworkFetchRedirect, TenRedirectsAreFollowedAndAnEleventhIsTooMany) {
    struct Case {
        int redirects;
        int expected;
    };
    for (const Case c : {Case{10, 200}, Case{11, kFetchTooManyRedirects}}) {
        SCOPED_TRACE(c.redirects);
        const std::string prefix = "/chain" + std::to_string(c.redirects) + "-";
        for (int i = 0; i < c.redirects; ++i)
            server.redirect(prefix + std::to_string(i), prefix + std::to_string(i + 1));
        server.page(prefix + std::to_string(c.redirects), "end of chain");

        EXPECT_EQ(run(server.url(prefix + "0")), c.expected);
        EXPECT_EQ(fetch.Content(), c.expected == 200 ? "end of chain" : "");
    }
}

TEST_F(NetworkFetchRedirect, ARedirectToAnotherSchemeIsAMalformedUrl) {
    server.redirect("/elsewhere", "ftp://127.0.0.1/file");
    EXPECT_EQ(run(server.url("/elsewhere")), kFetchMalformedUrl);
}

}  // namespace
}  // namespace gleanery::test
