// The URL utilities.
#include <gtest/gtest.h>

#include "common/fake_settings.h"
#include "links/url_utils.h"

namespace gleanery {
namespace {

using namespace std::string_literals;

TEST(UrlMakeUrl, BuildsTheFetchableUrl) {
    const struct {
        const char *name, *password;
        bool allowParameters;
        const char *in, *out;
    } cases[] = {
        {"", "", false, "srv.dom.example/a.asp?id=3", "http://srv.dom.example/a.asp"},
        {"", "", true, "srv.dom.example/a.asp?id=3", "http://srv.dom.example/a.asp?id=3"},
        {"", "", false, " srv.dom.example/a.asp ?id=3", "http://srv.dom.example/a.asp"},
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
        // Only an "@" in the authority ends credentials, even with one in the password.
        {"", "", true, "http://dom.example/a@b.htm", "http://dom.example/a@b.htm"},
        {"", "", true, "http://dom.example?mail=a@b", "http://dom.example?mail=a@b"},
        {"jo", "p@ss", true, "http://srv.dom.example/a@b", "http://jo:p%40ss@srv.dom.example/a@b"},
    };
    for (const auto& c : cases) {
        FakeSettings settings;
        settings.set("txtName", c.name).set("txtPassword", c.password).tick("chkAllowParameters", c.allowParameters);
        EXPECT_EQ(MakeURL(c.in, settings), c.out) << c.in;
        EXPECT_EQ(MakeURL(c.out, settings), c.out) << "second pass: " << c.in;
    }
}

TEST(UrlRelative, ResolvesLinksAgainstThePageFolder) {
    const char* const cases[][3] = {
        {"http://srv.dom.example/dir/page.htm", "../img/a.gif", "http://srv.dom.example/img/a.gif"},
        {"http://srv.dom.example/dir", "a.htm", "http://srv.dom.example/dir/a.htm"},
        {"http://srv.dom.example/a/b/c.htm", "..\\..\\x.htm", "http://srv.dom.example/x.htm"},
        // Climbing stops at the host root.
        {"http://srv.dom.example/a/b.htm", "../../../x.htm", "http://srv.dom.example/x.htm"},
        // The base's query names no folder.
        {"http://h.example/index.php?route=product/category", "image/a.jpg", "http://h.example/image/a.jpg"},
        {"http://h.example/dir?x=a.b", "a.htm", "http://h.example/dir/a.htm"},
        {"http://srv.dom.example/d/p.htm", "", "http://srv.dom.example/d/"},
        {"http://srv.dom.example/d/p.php?x=a/b", "", "http://srv.dom.example/d/"},
        // Other schemes are joined as relative links; admission filters them first.
        {"http://srv.dom.example/d/p.htm", "mailto:a@b.example", "http://srv.dom.example/d/mailto:a@b.example"},
        // Absolute links are kept; root-relative ones join the host.
        {"http://a.example/x.htm", "HTTPS://b.example/y.htm", "HTTPS://b.example/y.htm"},
        {"https://a.example/x.htm", "//cdn.example/y.js", "https://cdn.example/y.js"},
        {"HTTPS://srv.dom.example/a/b.htm", "/c.htm", "https://srv.dom.example/c.htm"},
        {"http://jo:pw@srv.dom.example/x", "/c.htm", "http://srv.dom.example/c.htm"},
        {"srv.dom.example/x.htm", "/c.htm", "srv.dom.example/c.htm"},
        {"http://localhost:8080/", "/c.htm", "http://localhost:8080/c.htm"},
        // "\" does not make a link root-relative.
        {"http://dom.example/d/p.htm", "\\c.htm", "http://dom.example/d/\\c.htm"},
        {"http://srv.dom.example/d/p.php?x=1#a", "#top", "http://srv.dom.example/d/p.php?x=1"},
        {"http://h.example/list.php?page=1#a", "?page=2#b", "http://h.example/list.php?page=2"},
        {"http://h.example/dir/", "?p=2", "http://h.example/dir/?p=2"},
        {"http://srv.dom.example/d/p.htm", "http://o.example/q#sec", "http://o.example/q"},
        // A "/" or "." in the base's fragment changes nothing.
        {"http://srv.dom.example/d/p.htm#a/b", "q.htm", "http://srv.dom.example/d/q.htm"},
        {"http://srv.dom.example/d#x.y", "q.htm", "http://srv.dom.example/d/q.htm"},
        // Hosts that begin with "http" keep their scheme.
        {"https://http.example/", "../a.htm", "https://http.example/a.htm"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeRelativeURL(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

TEST(UrlDecoding, DecodesValidEscapesOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"%c3%BC", "\xC3\xBC"},                                                                  // bytes stay bytes
        {"a+b", "a+b"},                                                                          // "+" is no space
        {"100%", "100%"},       {"%zz%4g1a%2", "%zz%4g1a%2"}, {"%%41", "%A"}, {"%2541", "%41"},  // decoded once
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UnURLEncode(in), out) << in;
}

TEST(UrlEncoding, SendsTheUrlAsThePageWroteIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://h/p.php?id=3&name=a%26b&q=x+y", "http://h/p.php?id=3&name=a%26b&q=x+y"},
        {"http://h/a%2Fb?path=%2Fx%2f&u=%c3%bc", "http://h/a%2Fb?path=%2Fx%2f&u=%c3%bc"},
        {"http://h/s?f[]=a;b,c!$'()*~-_.@:#top", "http://h/s?f[]=a;b,c!$'()*~-_.@:#top"},
        {"https://jo:p%40w@h:8080/", "https://jo:p%40w@h:8080/"},
        {"http://h/\xC3\xBC ber.htm?q=a b", "http://h/%C3%BC%20ber.htm?q=a%20b"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"\x00\x1F\x7F"s, "%00%1F%7F"},
        {"100%", "100%25"},
        {"%zz%4", "%25zz%254"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(URLEncode(in), out) << in;
        EXPECT_EQ(URLEncode(out), out) << in;
    }
}

TEST(UrlParts, DomainAndServerOfAHost) {
    const char* const cases[][3] = {
        // {URL, domain, server}: the registrable domain of the Public Suffix List, case as written.
        {"http://www.Shop.co.uk/a/b.htm", "Shop.co.uk", "www"},
        {"http://foo.github.io/", "foo.github.io", ""},
        {"http://co.uk/", "co.uk", ""},
        // A top-level domain the list does not know: its last two labels.
        {"http://a.b.dom.example/", "dom.example", "a.b"},
        {"http://srv.dom.example:8080/", "dom.example:8080", "srv"},
        // Addresses and names without a dot are their own domain.
        {"http://127.0.0.1:8080/x", "127.0.0.1:8080", ""},
        {"http://[::1]:80/x", "[::1]:80", ""},
        {"http://localhost/x", "localhost", ""},
        {"http://srv.dom.example?q=a.b.c/d", "dom.example", "srv"},
        {"hTTpS://srv.dom.example", "dom.example", "srv"},
        // Credentials never belong to the host, whoever's they are.
        {"http://john.doe:p.w@dom.example/", "dom.example", ""},
        {"jo:p@ss@srv.dom.example/", "dom.example", "srv"},
        {"http://jo:p%40ss@srv.dom.example/a@b", "dom.example", "srv"},
        {"http://srv.dom.example/a@b.c.d", "dom.example", "srv"},
        {"http://dom.example?m=a@x.y.z", "dom.example", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDomain(c[0]), c[1]) << c[0];
        EXPECT_EQ(GetServer(c[0]), c[2]) << c[0];
    }
}

// The last two: no dot in the path's last segment, so the text after the last
// dot before the query, or the whole URL without a dot.
TEST(UrlParts, ExtensionOfThePath) {
    const char* const cases[][2] = {
        {"http://dom.example/page.asp?id=3", "ASP"},     {"http://dom.example/style.css?ver=6.4.2", "CSS"},
        {"http://dom.example/a/b.htm#c.jpg", "HTM"},     {"https://srv.dom.example", " "},
        {"https://srv.dom.example?v=1.5", " "},          {"http://dom.example/a/#top", " "},
        {"http://dom.example/a/?f=x.jpg", " "},          {"http://localhost/readme?v=1.5", "HTTP://LOCALHOST/README"},
        {"http://dom.example/readme", "EXAMPLE/README"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetExtension(c[0]), c[1]) << c[0];
}

TEST(UrlParts, PasswordIsHiddenFromShownUrls) {
    const char* const cases[][2] = {
        {"http://alice:s3cret@dom.example/a", "http://alice:***@dom.example/a"},
        {"HTTPS://a%40b:p%3A@ss@dom.example:8443", "HTTPS://a%40b:***@dom.example:8443"},
        {"http://alice:@dom.example/", "http://alice:***@dom.example/"},
        {"", ""},
        {"http://dom.example/a:b@c?x=y:z@w", "http://dom.example/a:b@c?x=y:z@w"},
        {"http://token@dom.example/", "http://token@dom.example/"},
    };
    for (const auto& c : cases) EXPECT_EQ(HidePassword(c[0]), c[1]) << c[0];
}

TEST(UrlParts, WebAddressesAreWhatHttpCanFetch) {
    for (const char* web : {"http://dom.example/a b", "HTTPS://jo:p@ss@dom.example:8443?q", "http://[::1]:8080/",
                            "http://b\u00FCcher.example/", "www.example.org", "localhost:8080/x"})
        EXPECT_TRUE(IsWebAddress(web)) << web;
    for (const char* other : {"not a url", "ftp://x", "mailto:a@dom.example", "javascript:go()", "http://",
                              "https:///path", "http://dom.example:/", "http://dom.example:8o/", "http://[]/", ""})
        EXPECT_FALSE(IsWebAddress(other)) << other;
}

}  // namespace
}  // namespace gleanery
