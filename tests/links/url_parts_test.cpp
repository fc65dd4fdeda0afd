#include <gtest/gtest.h>

#include "links/url_utils.h"

namespace gleanery {
namespace {

TEST(UrlParts, DomainAndServerOfAHost) {
    const struct {
        const char* url;
        const char* domain;
        const char* server;
    } cases[] = {
        // The registrable domain of the Public Suffix List, case as written.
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
        // Either scheme, any case.
        {"hTTpS://srv.dom.example", "dom.example", "srv"},
        // Credentials never belong to the host, whoever's they are.
        {"http://john.doe:p.w@dom.example/", "dom.example", ""},
        {"jo:p@ss@srv.dom.example/", "dom.example", "srv"},
        // An "@" past the host is part of the path or query.
        {"http://srv.dom.example/a@b.c.d", "dom.example", "srv"},
        {"http://dom.example?m=a@x.y.z", "dom.example", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDomain(c.url), c.domain) << c.url;
        EXPECT_EQ(GetServer(c.url), c.server) << c.url;
    }
}

TEST(UrlParts, ExtensionOfThePath) {
    const struct {
        const char* url;
        const char* ext;
    } cases[] = {
        {"http://dom.example/page.asp?id=3", "ASP"},
        {"http://dom.example/style.css?ver=6.4.2", "CSS"},
        {"http://dom.example/a/b.htm#c.jpg", "HTM"},
        {"https://srv.dom.example", " "},
        {"https://srv.dom.example?v=1.5", " "},
        {"http://dom.example/a/#top", " "},
        {"http://dom.example/a/?f=x.jpg", " "},
        // No dot in the path's last segment: the text after the last dot
        // before the query, or the whole URL without a dot.
        {"http://localhost/readme?v=1.5", "HTTP://LOCALHOST/README"},
        {"http://dom.example/readme", "EXAMPLE/README"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetExtension(c.url), c.ext) << c.url;
}

TEST(UrlParts, PasswordIsHiddenFromShownUrls) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://alice:s3cret@dom.example/a", "http://alice:***@dom.example/a"},
        {"HTTPS://a%40b:p%3A@ss@dom.example:8443", "HTTPS://a%40b:***@dom.example:8443"},
        {"http://alice:@dom.example/", "http://alice:***@dom.example/"},
        // Only an "@" in front of the host ends credentials.
        {"http://dom.example/a:b@c?x=y:z@w", "http://dom.example/a:b@c?x=y:z@w"},
        {"http://token@dom.example/", "http://token@dom.example/"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HidePassword(c.url), c.shown) << c.url;
}

TEST(UrlParts, WebAddressesAreWhatHttpCanFetch) {
    const struct {
        const char* text;
        bool web;
    } cases[] = {
        {"http://dom.example/a b", true},
        {"HTTPS://jo:p@ss@dom.example:8443?q", true},
        {"http://[::1]:8080/", true},
        {"http://b\xC3\xBCcher.example/", true},
        // Without a scheme the address gets http://.
        {"www.example.org", true},
        {"localhost:8080/x", true},
        {"not a url", false},
        {"ftp://x", false},
        {"mailto:a@dom.example", false},
        {"javascript:go()", false},
        {"http://", false},
        {"https:///path", false},
        {"http://dom.example:/", false},
        {"http://dom.example:8o/", false},
        {"http://[]/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.text), c.web) << c.text;
}

}  // namespace
}  // namespace gleanery
