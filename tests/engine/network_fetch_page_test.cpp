// Pages kept in memory: body, headers, status codes, the size cap, and what
// the server is told about the client.
#include "engine/network_fetch_fixture.h"

#include <thread>

namespace gleanery::test {
namespace {

using NetworkFetchPage = NetworkFetchTest;

TEST_F(NetworkFetchPage, KeepsTheBodyAndTheResponseHeaders) {
    server.handle("/index.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Test", "yes");
        std::string body;
        for (int byte = 0; byte < 256; ++byte) body += static_cast<char>(byte);
        response.set_content(body, "text/html");
    });

    ASSERT_EQ(run(server.url("/index.html")), 200);
    EXPECT_EQ(fetch.Content().size(), 256u);
    for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(fetch.Content()[byte], static_cast<char>(byte));
    EXPECT_EQ(fetch.GetHeader("x-test"), "yes");
    EXPECT_EQ(fetch.GetHeader("X-Missing"), "");

    const std::string all = fetch.GetHeader("");
    EXPECT_EQ(all.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << all;
    EXPECT_NE(all.find("\r\nX-Test: yes\r\n"), std::string::npos) << all;
    EXPECT_EQ(all.substr(all.size() - 2), "\r\n");
}

TEST_F(NetworkFetchPage, SendsItsUserAgentAndTheReferrerWithoutCredentials) {
    server.page("/a.html", "a");
    fetch.RequestReferrer = "http://user:secret@127.0.0.1:1/from-page.html";

    ASSERT_EQ(run(server.url("/a.html")), 200);
    const std::string version = std::to_string(GLEANERY_VERSION_MAJOR) + "." + std::to_string(GLEANERY_VERSION_MINOR) +
                                "." + std::to_string(GLEANERY_VERSION_PATCH);
    EXPECT_EQ(server.lastRequestHeader("/a.html", "User-Agent"), "Gleanery/" + version);
    EXPECT_EQ(server.lastRequestHeader("/a.html", "Referer"), "http://127.0.0.1:1/from-page.html");
}

TEST_F(NetworkFetchPage, UrlBytesReachTheServerEncodedOnce) {
    // The server decodes the path once, so it sees each byte the engine meant:
    // an existing escape stays one escape ("%2541" arrives as "%41", not "A"),
    // and raw bytes outside printable ASCII are escaped as they are.
    struct Case {
        std::string requested;
        std::string served;
    };
    const Case cases[] = {
        {"/a%20b/%2541/%C3%BC.html", "/a b/%41/\xC3\xBC.html"},
        {"/raw \xE9\xC3\xBC.html", "/raw \xE9\xC3\xBC.html"},
        {"/tilde%7E~.html", "/tilde~~.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        server.page(c.served, "found");
        EXPECT_EQ(run(server.url(c.requested)), 200);
        EXPECT_EQ(fetch.Content(), "found");
    }
}

TEST_F(NetworkFetchPage, ABodyOverTheCapIsAbortedAndDropped) {
    fetch.setMaxPageBytes(100 * 1024);
    server.largeBody("/huge.bin", 50 * 1024 * 1024);

    CompletionWatch watch(fetch);
    fetch.StartTransfer(server.url("/huge.bin"), "");
    ASSERT_TRUE(spinUntil([this] { return server.hits("/huge.bin") > 0; }));
    // A UI thread busy elsewhere must not let the body pile up in memory meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(watch.wait());

    EXPECT_EQ(fetch.ResultCode(), kFetchBodyTooLarge);
    EXPECT_TRUE(fetch.Content().empty());
    EXPECT_LT(fetch.BytesReceived(), 5 * 1024 * 1024);
}

TEST_F(NetworkFetchPage, ABodyCutShortIsAFailureNotA200) {
    server.handle("/cut.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(1000, "text/html", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("<html>only the start", 20);
            return false;  // httplib closes the connection here
        });
    });

    EXPECT_EQ(run(server.url("/cut.html")), kFetchNetworkError);
    EXPECT_TRUE(fetch.Content().empty());
}

}  // namespace
}  // namespace gleanery::test
