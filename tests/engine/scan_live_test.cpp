// Whole scans of small sites over real connections: every page and file in
// scope fetched once and mirrored byte for byte, the copy browsing like the
// site; the connection count and the queue's back-off.
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <set>

#include "common/live_scan.h"

namespace gleanery::test {
namespace {

using ScanWholeSite = LiveScan;

// Pages one at a time on the page connection, or on every free connection:
// the same site gives the same routes, targets and files.
class ScanEachMode : public LiveScan, public ::testing::WithParamInterface<bool> {
protected:
    ScanEachMode() { settings().setChecked(Field::chkParallelPages, GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(PagesOnOneOrAllConnections, ScanEachMode, ::testing::Bool());

using ScanQueueBackOff = LiveScan;

// The local file a reference of a stored page names, or "" for one that still points online.
std::string linkedFile(const std::string& pageFile, const std::string& link) {
    const QString value = QString::fromStdString(link);
    if (value.startsWith("file://")) return QDir::cleanPath(QUrl(value).toLocalFile()).toStdString();
    if (value.contains("://")) return {};
    const QString path =
        QFileInfo(QString::fromStdString(pageFile)).dir().filePath(QUrl::fromPercentEncoding(value.toUtf8()));
    return QDir::cleanPath(path).toStdString();
}

std::vector<std::string> referencesIn(const std::string& text) {
    static const QRegularExpression kReference(R"re((?:href|src)=(["']?)([^"'\s>]+)\1|url\((["']?)([^"')\s]+)\3\))re",
                                               QRegularExpression::CaseInsensitiveOption);
    std::vector<std::string> found;
    for (auto m = kReference.globalMatch(QString::fromStdString(text)); m.hasNext();) {
        const auto match = m.next();
        found.push_back((match.captured(2).isEmpty() ? match.captured(4) : match.captured(2)).toStdString());
    }
    return found;
}

TEST_P(ScanEachMode, MirrorsTheSiteSoThatTheCopyBrowsesLikeIt) {
    TestServer elsewhere;
    const std::string away = "http://localhost:" + std::to_string(elsewhere.port());
    std::map<std::string, std::string> pages;
    pages["/"] = site.page(
        "/", {"docs/a.html", "pics/b.html", "files/pack.zip", away + "/away.html", "img/missing.gif", "notes.pdf"},
        {"pics/one.gif", away + "/away.gif"});
    pages["/docs/a.html"] =
        "<html><head><link rel=\"stylesheet\" href=\"../css/site.css\"></head><body>\n"
        "<pre>get pack.zip\n<span>Archive</span></pre>\n<script>\nvar next = 'b.html';\nlocation.href = "
        "next;\n</script>\n"
        "<a href=\"../pics/b.html\">b</a> <a href=\"/\">home</a> <img src=\"../pics/two.jpg\">\n"
        "<a href=\"" +
        away + "/away.html\">" + away + "/away.html</a>\n</body></html>\n";
    server.page("/docs/a.html", pages["/docs/a.html"]);
    pages["/pics/b.html"] = site.page("/pics/b.html", {"../docs/a.html", "two.jpg"}, {"one.gif"});
    server.page("/css/site.css", "@import \"more.css\";\nbody { background: url(../pics/bg.png) }\n", "text/css");
    server.page("/css/more.css", "h1 { background: url('/pics/h.svg') }\n", "text/css");
    elsewhere.page("/away.gif", "GIF89a");
    for (const char* f : {"/pics/one.gif", "/pics/two.jpg", "/files/pack.zip", "/pics/bg.png", "/pics/h.svg"})
        site.file(f);

    ASSERT_TRUE(scanToRest());
    // Words in code and scripts are tried too, and fail as they do on the site.
    const Results files{{"/css/more.css", 200},   {"/css/site.css", 200},    {"/docs/pack.zip", 404},
                        {"/files/pack.zip", 200}, {"/img/missing.gif", 404}, {"/pics/bg.png", 200},
                        {"/pics/h.svg", 200},     {"/pics/one.gif", 200},    {"/pics/two.jpg", 200},
                        {away + "/away.gif", 200}};
    expectOutcome(Results{{"/", 200}, {"/docs/a.html", 200}, {"/docs/b.html", 404}, {"/pics/b.html", 200}}, files);
    for (const auto& [path, body] : pages) EXPECT_EQ(server.hits(path), 1) << path;
    // Pages of other sites are not fetched; what a page needs to display is.
    EXPECT_EQ(elsewhere.hits("/away.html"), 0);
    EXPECT_EQ(elsewhere.hits("/away.gif"), 1);

    for (const auto& [path, body] : pages) {
        SCOPED_TRACE(path);
        const std::string stored = readFile(siteFile(path == "/" ? "/index.html" : path));
        EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), std::count(body.begin(), body.end(), '\n'));
        if (body.find(away + "/away.html") != std::string::npos) {
            EXPECT_NE(stored.find("href=\"" + away + "/away.html\""), std::string::npos) << stored;
        }
    }
    EXPECT_NE(readFile(siteFile("/docs/a.html")).find("var next = 'b.html';\nlocation.href = next;"),
              std::string::npos);
    EXPECT_NE(readFile(siteFile("/index.html")).find("href=" + server.url("/notes.pdf") + ">"), std::string::npos);

    // Every local reference of a stored page or stylesheet reaches a stored
    // file; only the missing picture has none, as on the site.
    std::set<std::string> missing;
    for (const char* file : {"/index.html", "/docs/a.html", "/pics/b.html", "/css/site.css", "/css/more.css"}) {
        for (const std::string& reference : referencesIn(readFile(siteFile(file)))) {
            const std::string target = linkedFile(siteFile(file), reference);
            if (!target.empty() && !QFileInfo::exists(QString::fromStdString(target))) missing.insert(target);
        }
    }
    EXPECT_EQ(missing, std::set<std::string>{siteFile("/img/missing.gif")});
}

// The page log, as "Log Output" writes it.
std::vector<std::string> pageLog;
void keepPageLog(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (context.category && std::string_view(context.category) == "gleanery.pages")
        pageLog.push_back(text.toStdString());
}

TEST_F(ScanWholeSite, ThePasswordIsSentButNeverShownOrLogged) {
    const std::string password = "s3cret";
    server.requireBasicAuth("/", "alice", password, "<a href=\"next.html\">n</a> <img src=\"pic.gif\">");
    server.requireBasicAuth("/next.html", "alice", password, "<html>next</html>");
    server.requireBasicAuth("/pic.gif", "alice", password, "GIF89a");
    settings().setText(Field::txtName, "alice");
    settings().setText(Field::txtPassword, password);
    settings().setChecked(Field::chkLogOutput, true);
    std::vector<std::string> shown;
    QObject::connect(&scan(), &ScanController::statusChanged,
                     [&](const QString& text) { shown.push_back(text.toStdString()); });
    // A pane breaks its text with blanks, which must not hide a password either.
    QObject::connect(&scan(), &ScanController::connectionTextChanged,
                     [&](int, const QString& text) { shown.push_back(QString(text).remove(' ').toStdString()); });
    pageLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPageLog);
    const ::testing::AssertionResult rested = scanToRest();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(rested);

    // The store keeps the addresses with the credentials in them.
    const std::string login = "http://alice:" + password + "@127.0.0.1:" + std::to_string(server.port());
    expectOutcome(Results{{login + "/", 200}, {login + "/next.html", 200}}, Results{{login + "/pic.gif", 200}});
    EXPECT_FALSE(pageLog.empty());
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "Scanning: http://alice:***@127.0.0.1:" + std::to_string(server.port()) + "/next.html"),
              shown.end());
    for (const std::vector<std::string>* texts : {&shown, &pageLog})
        for (const std::string& text : *texts) EXPECT_EQ(text.find(password), std::string::npos) << text;
}

// The chosen connection count is the total, the page connection included;
// each is a connection of its own, however many there are to one host. With
// pages on every connection, the page connection downloads files too.
TEST_P(ScanEachMode, EveryDownloadConnectionRunsAtOnce) {
    site.page("/", site.numberedFiles("f", 30, std::chrono::milliseconds(100)));
    const int pageConnection = GetParam() ? 0 : 1;
    for (const int connections : {4, kConnectionCount}) {  // the fewer first: the server keeps the most
        ASSERT_TRUE(settings().setListIndex(Field::cboConnections, connections - 2));
        const std::string folder = inDir("out" + std::to_string(connections));  // files present are not fetched
        setOutputs(folder, folder, "0");
        ASSERT_TRUE(scanToRest(true, connections == 4 ? 1 : 2));
        EXPECT_EQ(server.maxInFlight(), connections - pageConnection) << "files downloaded at once";
    }
}

// The page scheduler holds back while 250 or more files wait for download
// and goes on as soon as the queue has drained below that.
TEST_F(ScanQueueBackOff, NextPageWaitsUntilFewerThan250FilesAreQueued) {
    std::vector<std::string> links = site.numberedFiles("f", 300, std::chrono::milliseconds(20));
    links.insert(links.begin(), "next.html");
    site.page("/", links);
    server.page("/next.html", "<html>last page</html>");
    settings().setChecked(Field::chkImmediate, true);
    // The queue as each page is handed to the page connection.
    std::vector<std::size_t> queuedAtDispatch;
    QObject::connect(&scan(), &ScanController::connectionTextChanged, [&](int slot, const QString& text) {
        if (slot == 1 && text != "Parsing File" && text != "Not Busy")
            queuedAtDispatch.push_back(std::size_t(scan().statistics().queued));
    });

    scan().begin();
    ASSERT_TRUE(spinUntil([&] { return std::size_t(scan().statistics().queued) >= kQueueBackOff; }))
        << "the scheduler never backed off";
    EXPECT_EQ(server.hits("/next.html"), 0);
    ASSERT_TRUE(runToRest());
    EXPECT_EQ(messages.count("Site Scanned"), 1);
    expectOutcome(Results{{"/", 200}, {"/next.html", 200}}, {});
    EXPECT_EQ(server.hits("/next.html"), 1);
    ASSERT_EQ(queuedAtDispatch.size(), 2u);
    EXPECT_EQ(queuedAtDispatch[0], 0u);
    // Each runner pass starts at most one file per download connection, so
    // the page follows within a pass of the queue dropping below 250.
    EXPECT_LT(queuedAtDispatch[1], kQueueBackOff);
    EXPECT_GE(queuedAtDispatch[1], kQueueBackOff - (kConnectionCount - 1));
}

}  // namespace
}  // namespace gleanery::test
