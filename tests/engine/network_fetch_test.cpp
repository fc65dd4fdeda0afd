// NetworkFetch against a local server: pages, files, Complete, redirects, credentials and failures.
#include "common/fake_settings.h"
#include "common/scoped_environment.h"
#include "engine/fetch_completion_watch.h"
#include "engine/fetch_result_codes.h"
#include "common/live_site.h"
#include "engine/network_fetch.h"
#include "links/url_utils.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace gleanery::test {
namespace {

using Files = std::vector<std::string>;

class NetworkFetchTest : public ::testing::Test {
protected:
    // Starts the transfer, waits for its Complete and returns the ResultCode.
    int run(const std::string& url, const std::string& localFile = "") {
        CompletionWatch watch(fetch);
        fetch.StartTransfer(url, localFile);
        EXPECT_TRUE(watch.wait()) << "no Complete for " << url;
        return fetch.ResultCode();
    }
    std::string inFolder(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    Files folderContents() const { return filesUnder(folder.path().toStdString()); }

    TestServer server;
    NetworkFetch fetch;
    QTemporaryDir folder;
};

TEST_F(NetworkFetchTest, KeepsBodyAndHeadersAndSendsTheReferrerWithoutCredentials) {
    std::string body;
    for (int byte = 0; byte < 256; ++byte) body += static_cast<char>(byte);
    server.handle("/index.html", [body](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Test", "yes");
        response.set_content(body, "text/html");
    });
    fetch.RequestReferrer = "http://user:secret@127.0.0.1:1/from-page.html";
    ASSERT_EQ(run(server.url("/index.html")), 200);
    EXPECT_EQ(fetch.Content(), body);
    EXPECT_NE(fetch.GetHeader("Content-Encoding"), "") << "a page comes packed and is unpacked";
    EXPECT_EQ(fetch.GetHeader("x-test"), "yes");
    EXPECT_EQ(fetch.GetHeader("X-Missing"), "");
    const std::string all = fetch.GetHeader("");
    EXPECT_EQ(all.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << all;
    EXPECT_NE(all.find("\r\nX-Test: yes\r\n"), std::string::npos) << all;
    EXPECT_EQ(all.substr(all.size() - 2), "\r\n");
    EXPECT_EQ(server.lastRequestHeader("/index.html", "Referer"), "http://127.0.0.1:1/from-page.html");
    EXPECT_EQ(server.lastRequestHeader("/index.html", "User-Agent").rfind("Gleanery/", 0), 0u);
}

TEST_F(NetworkFetchTest, UrlBytesReachTheServerEncodedOnceAndAnAtSignInThePathIsNoCredential) {
    // The server decodes the path once, so it sees each byte the engine meant:
    // an existing escape stays one escape ("%2541" arrives as "%41", not "A"),
    // and raw bytes outside printable ASCII are escaped as they are.
    const std::pair<std::string, std::string> cases[] = {{"/a%20b/%2541/%C3%BC.html", "/a b/%41/\xC3\xBC.html"},
                                                         {"/raw \xE9\xC3\xBC.html", "/raw \xE9\xC3\xBC.html"},
                                                         {"/tilde%7E~.html", "/tilde~~.html"},
                                                         {"/mail@home/index.html?to=a@b", "/mail@home/index.html"}};
    for (const auto& [requested, served] : cases) {
        SCOPED_TRACE(requested);
        server.page(served, "found");
        EXPECT_EQ(run(server.url(requested)), 200);
        EXPECT_EQ(fetch.Content(), "found");
        EXPECT_EQ(server.lastRequestHeader(served, "Authorization"), "");
    }
}

// Credentials in front of the host, percent-encoded as MakeURL writes them,
// go to the server decoded as Basic authentication.
TEST_F(NetworkFetchTest, CredentialsFromTheUrlReachTheServer) {
    const std::pair<std::string, std::string> cases[] = {{"user", "p@ss"},           {"user", "p#ss"},
                                                         {"user", "p:ss"},           {"user", "50%off"},
                                                         {"user", "a/b@c:d#e%41f?"}, {"name@example.org", "\xC3\xBC"}};
    for (const auto& [user, password] : cases) {
        SCOPED_TRACE(user + " / " + password);
        server.requireBasicAuth("/members/page.html", user, password, "<html>inside</html>");
        FakeSettings settings;
        settings.set("txtName", user).set("txtPassword", password);
        EXPECT_EQ(run(URLEncode(MakeURL(server.url("/members/page.html"), settings))), 200);
        EXPECT_EQ(fetch.Content(), "<html>inside</html>");
    }
}

// FinalURL names the last address without the request's credentials.
TEST_F(NetworkFetchTest, RedirectsLeadToTheFinalPageAndCredentialsStayOnTheirServer) {
    TestServer other;
    other.page("/landing.html", "other server");
    server.redirect("/old.html", server.url("/moved/here.html"), 301);
    server.redirect("/moved/here.html", "final.html", 307);
    server.handle("/moved/final.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Final", "1");
        response.set_content("<html>final</html>", "text/html");
    });
    server.redirect("/members/start.html", "/members/next.html");
    server.redirect("/members/next.html", other.url("/landing.html"));
    server.page("/plain.html", "plain");
    ASSERT_EQ(run(server.url("/old.html")), 200);
    EXPECT_EQ(fetch.Content(), "<html>final</html>");
    EXPECT_EQ(fetch.GetHeader("X-Final"), "1");
    EXPECT_EQ(fetch.GetHeader("Location"), "");
    EXPECT_EQ(fetch.FinalURL(), server.url("/moved/final.html"));
    EXPECT_EQ(run("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/members/start.html"), 200);
    EXPECT_EQ(fetch.Content(), "other server");
    EXPECT_NE(server.lastRequestHeader("/members/next.html", "Authorization"), "");
    EXPECT_EQ(other.lastRequestHeader("/landing.html", "Authorization"), "");
    EXPECT_EQ(fetch.FinalURL(), other.url("/landing.html"));
    ASSERT_EQ(run(server.url("/plain.html")), 200);
    EXPECT_EQ(fetch.FinalURL(), "");  // no redirect this time
}

// Proxies come from the environment, as for every other program.
TEST_F(NetworkFetchTest, AProxyFromTheEnvironmentCarriesTheRequestUnlessNoProxyNamesTheHost) {
    TestServer proxy;
    proxy.page("http://site.invalid/page.html", "through the proxy");
    const ScopedEnvironment viaProxy("http_proxy", QByteArray::fromStdString(proxy.baseUrl()));
    EXPECT_EQ(run("http://site.invalid/page.html"), 200);
    EXPECT_EQ(fetch.Content(), "through the proxy");
    const ScopedEnvironment passBy("no_proxy", "site.invalid");
    EXPECT_EQ(run("http://site.invalid/page.html"), kFetchHostNotFound);
}

// A certificate must come from an authority of the system or of SSL_CERT_FILE.
TEST_F(NetworkFetchTest, HttpsTrustsTheAuthorityThatSslCertFileAdds) {
    const TestServer::Tls& tls = kThrowawayTls;
    TestServer secure(&tls);
    secure.page("/index.html", "secure page");
    EXPECT_EQ(run(secure.url("/index.html")), kFetchTlsError);
    const ScopedEnvironment authority("SSL_CERT_FILE", tls.certificateFile.c_str());
    EXPECT_EQ(run(secure.url("/index.html")), 200);
    EXPECT_EQ(fetch.Content(), "secure page");
}

TEST_F(NetworkFetchTest, TenRedirectsAreFollowedAndAnEleventhOrALoopIsTooMany) {
    const std::pair<int, int> chains[] = {{10, 200}, {11, kFetchTooManyRedirects}};
    for (const auto& [redirects, expected] : chains) {
        SCOPED_TRACE(redirects);
        const std::string prefix = "/chain" + std::to_string(redirects) + "-";
        for (int i = 0; i < redirects; ++i) server.redirect(prefix + std::to_string(i), prefix + std::to_string(i + 1));
        server.page(prefix + std::to_string(redirects), "end of chain");
        EXPECT_EQ(run(server.url(prefix + "0")), expected);
        EXPECT_EQ(fetch.Content(), expected == 200 ? "end of chain" : "");
    }
    server.redirect("/loop", "/loop");
    EXPECT_EQ(run(server.url("/loop")), kFetchTooManyRedirects);
}

TEST_F(NetworkFetchTest, ABodyOverTheCapIsAbortedAndDropped) {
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

// Every transfer ends with one Complete, posted after StartTransfer returns
// and with IsBusy already false. One without a complete answer ends with a
// negative code, never a 200, with no content and no file; a slow server that
// keeps sending is not one.
TEST_F(NetworkFetchTest, EveryTransferCompletesOnceLaterAndOnlyACompleteAnswerSucceeds) {
    fetch.setIdleTimeout(std::chrono::milliseconds(600));
    server.page("/ok.html", "ok");
    server.status("/missing.html", 404, "gone");
    // 200 bytes every 100 ms: about 1,200 bytes a window, above the 1,024 asked for.
    server.trickle("/steady.html", std::string(3000, 's'), 200, std::chrono::milliseconds(100));
    server.stall("/stalls.html", std::chrono::seconds(20));
    // Some bytes in every window, but far fewer than the rule asks for.
    server.trickle("/trickle.bin", std::string(2000, 't'), 5, std::chrono::milliseconds(50));
    server.handle("/cut.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(1000, "text/html", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("<html>only the start", 20);
            return false;  // httplib closes the connection here
        });
    });
    server.redirect("/to-ftp", "ftp://127.0.0.1/file");
    std::vector<std::tuple<std::string, bool, int, std::string>> cases = {
        // URL, to a file, code, content
        {server.url("/ok.html"), false, 200, "ok"},
        {server.url("/missing.html"), false, 404, "gone"},
        {server.url("/steady.html"), false, 200, std::string(3000, 's')},
        {server.url("/stalls.html"), false, kFetchTimeout, ""},
        {server.url("/trickle.bin"), true, kFetchTimeout, ""},
        {server.url("/cut.html"), false, kFetchNetworkError, ""},
        {server.url("/cut.html"), true, kFetchNetworkError, ""},
        {TestServer().url("/"), false, kFetchConnectionRefused, ""},  // a port nothing listens on
        {server.url("/to-ftp"), false, kFetchMalformedUrl, ""}};
    for (const char* url : {"not a url", "", "ftp://127.0.0.1/file", "http://", "http:///path"})
        cases.emplace_back(url, false, kFetchMalformedUrl, "");
    for (const auto& [url, toFile, code, content] : cases) {
        SCOPED_TRACE(url + (toFile ? " to a file" : ""));
        const QDeadlineTimer deadline(5000);
        CompletionWatch watch(fetch);
        fetch.StartTransfer(url, toFile ? inFolder("out/file.bin") : "");
        EXPECT_EQ(watch.count(), 0);
        EXPECT_TRUE(fetch.IsBusy());
        ASSERT_TRUE(watch.wait());
        EXPECT_FALSE(deadline.hasExpired());
        spinFor(std::chrono::milliseconds(150));
        EXPECT_EQ(watch.count(), 1);
        EXPECT_FALSE(watch.busyAtComplete());
        EXPECT_FALSE(fetch.IsBusy());
        EXPECT_EQ(fetch.ResultCode(), code);
        EXPECT_EQ(fetch.Content(), content);
        EXPECT_EQ(folderContents(), Files{});
    }
}

// One Complete, for the cancel or for the new transfer; no file of the abandoned one.
TEST_F(NetworkFetchTest, FinishOrANewStartEndsTheRunningTransferWithOneComplete) {
    server.stall("/slow.html", std::chrono::seconds(20));
    server.page("/quick.html", "quick");
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "Finish" : "StartTransfer");
        CompletionWatch watch(fetch);
        const int hits = server.hits("/slow.html");
        fetch.StartTransfer(server.url("/slow.html"), inFolder("slow.html"));
        ASSERT_TRUE(spinUntil([&] { return server.hits("/slow.html") > hits; }));
        if (finish) fetch.Finish();
        if (finish) fetch.Finish();  // a second Finish changes nothing
        if (!finish) fetch.StartTransfer(server.url("/quick.html"), "");
        EXPECT_EQ(watch.count(), 0);
        ASSERT_TRUE(watch.wait());
        spinFor(std::chrono::milliseconds(150));
        EXPECT_EQ(watch.count(), 1);
        EXPECT_EQ(fetch.ResultCode(), finish ? kFetchCancelled : 200);
        EXPECT_EQ(fetch.Content(), finish ? "" : "quick");
        EXPECT_EQ(folderContents(), Files{});
    }
}

TEST_F(NetworkFetchTest, A200BodyBecomesTheFileAsSentInNewFoldersEvenUnderAVeryLongName) {
    std::string body;
    for (int i = 0; i < 300'000; ++i) body += static_cast<char>(i * 7);
    server.page("/pics/photo.jpg", body, "image/jpeg");
    const std::string name = "site/pics/" + std::string(250, 'n');  // no room for a suffix
    // gzip of "hello", sent the way misconfigured servers send .gz files: stored packed.
    const std::string packed(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x07\x00\x86\xa6\x10\x36\x05\x00\x00\x00", 25);
    server.handle("/hello.gz", [packed](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(packed, "application/x-gzip");
    });

    ASSERT_EQ(run(server.url("/pics/photo.jpg"), inFolder(name)), 200);
    EXPECT_EQ(readFile(inFolder(name)), body);
    EXPECT_TRUE(fetch.Content().empty());
    ASSERT_EQ(run(server.url("/hello.gz"), inFolder("hello.gz")), 200);
    EXPECT_EQ(readFile(inFolder("hello.gz")), packed);
    EXPECT_EQ(server.lastRequestHeader("/hello.gz", "Accept-Encoding"), "");
    EXPECT_EQ(folderContents(), (Files{"hello.gz", name}));
}

TEST_F(NetworkFetchTest, AFailedOrUnwritableTransferKeepsTheEarlierFileAndASuccessfulOneReplacesItAndAnyLeftover) {
    server.status("/new.zip", 404);
    EXPECT_EQ(run(server.url("/new.zip"), inFolder("out/new.zip")), 404);
    EXPECT_EQ(folderContents(), Files{});
    const std::string target = inFolder("file.txt");
    writeFile(target, "earlier copy");
    server.status("/file.txt", 500);
    EXPECT_EQ(run(server.url("/file.txt"), target), 500);
    EXPECT_EQ(readFile(target), "earlier copy");
    server.page("/file.txt", "new copy", "text/plain");
    writeFile(target + ".part", "left by a crash");
    EXPECT_EQ(run(server.url("/file.txt"), target), 200);
    EXPECT_EQ(readFile(target), "new copy");
    // A folder that cannot be made, as a file stands in its place.
    server.page("/x.bin", "x");
    CompletionWatch watch(fetch);
    fetch.StartTransfer(server.url("/x.bin"), inFolder("file.txt/x.bin"));
    EXPECT_EQ(watch.count(), 0);
    ASSERT_TRUE(watch.wait());
    EXPECT_EQ(fetch.ResultCode(), kFetchFileNotWritable);
    EXPECT_EQ(server.hits("/x.bin"), 0);
    EXPECT_EQ(folderContents(), Files{"file.txt"});
}

TEST_F(NetworkFetchTest, DestroyingTheObjectMidTransferLeavesNoFileAndEmitsNothing) {
    server.trickle("/slow.bin", std::string(4000, 'z'), 100, std::chrono::milliseconds(50));
    auto doomed = std::make_unique<NetworkFetch>();
    CompletionWatch watch(*doomed);
    doomed->StartTransfer(server.url("/slow.bin"), inFolder("slow.bin"));
    ASSERT_TRUE(spinUntil([&] { return doomed->BytesReceived() > 0; }));
    doomed.reset();
    EXPECT_EQ(folderContents(), Files{});
    spinFor(std::chrono::milliseconds(200));
    EXPECT_EQ(watch.count(), 0);
}

}  // namespace
}  // namespace gleanery::test
