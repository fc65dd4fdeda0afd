#pragma once
// Text arithmetic on URLs: percent-coding, the absolute URL handed to the
// fetch component, resolving a link against its page, and cutting a URL into
// host, domain, server and extension. Plain string rules, no URL parser.
//
// Terms: the host is the text after the scheme up to the first "/", "?" or
// "#", without any credentials (user name, ":", password, "@") in front of it;
// a port stays in it. Domain and server are the host cut by SplitHost
// (links/host_parts.h).

#include <string>
#include <string_view>

namespace gleanery {

class SettingsView;

// Every valid escape ("%" and two hexadecimal digits) becomes its byte,
// unless that byte is one of keepEncoded: such escapes stay as written. A "%"
// without two hexadecimal digits stays a "%"; "+" stays a "+".
std::string UnURLEncode(std::string_view s, std::string_view keepEncoded = {});

// The byte the escape at s[at] stands for, or -1 when no valid escape
// ("%" and two hexadecimal digits) starts there.
int EscapedByteAt(std::string_view s, std::size_t at);
// Appends the byte as "%XX", upper-case hex.
void AppendEscape(std::string& out, unsigned char byte);

// The URL as the page wrote it, made fit to send: unreserved and reserved
// characters and valid escapes stay as they are; controls, space, bytes
// from 0x80 up, the characters " < > \ ^ ` { | } and a "%" that begins no
// valid escape become "%XX" (upper-case hex). Applying it twice changes
// nothing more.
std::string URLEncode(std::string_view s);

// A local path written as the path of a URL: every byte percent-encoded but
// letters, digits and - . _ ~ / ! $ * + , ; = @, so that a browser reads the
// path back as it is, and the text holds no quote, parenthesis, blank or "&"
// that would end or change a link in a page or stylesheet.
std::string PercentEncodePath(std::string_view path);

// The absolute URL the job fetches and stores: "http://" or "https://" (kept
// from the URL, http when it has none), the host in lower case (ASCII), no
// fragment, and the query cut unless chkAllowParameters; path and query keep
// their case. The job's credentials replace any the URL carries, percent-
// encoded but for letters, digits and - . _ ~ ! $ & ' ( ) * + , ; = so that
// a ":", "@", "/", "?", "#" or "%" in them cannot end them early.
std::string MakeURL(std::string_view url, const SettingsView& settings);

// The absolute URL of a link found on the page base. Fragments play no part:
// a link that is only a fragment names the page itself. A link that is only
// a query ("?page=2") replaces the page's query. A link beginning with "//"
// names another host under the page's scheme. Other relative links resolve
// against the page's folder, found without the page's query: a last path
// segment without a "." names a folder itself.
std::string MakeRelativeURL(std::string_view base, std::string_view link);

// A URL without scheme ending in "/", one folder level up, never above its host.
std::string TrimDirectory(std::string_view u);

std::string GetDomain(std::string_view url);
std::string GetServer(std::string_view url);

// Looks at the URL without query and fragment: the upper-cased text after
// its last "." (the whole of it when it holds none); " " when it ends in "/"
// or is a bare host (no extension).
std::string GetExtension(std::string_view url);

// True when the link names a scheme other than http or https ("mailto:",
// "javascript:", "data:", ...): such links are neither followed nor rewritten.
bool HasOtherScheme(std::string_view link);

// True when MakeURL makes of the text an address fetched over http or
// https: "http://" or "https://" in front (any case), or no scheme at all (it
// gets "http://"), and a host of name bytes with at most a numeric port
// ("[...]" for an IPv6 address). Another scheme ("ftp://", "mailto:"), words
// with blanks and an empty host cannot be fetched. Credentials belong to an
// address with a scheme only: without one, "name:password@" reads as a scheme.
bool IsWebAddress(std::string_view text);

// The URL as shown and logged: the job's credentials travel in front of the
// host (MakeURL), so the password is written "***" ("http://alice:***@host/").
std::string HidePassword(std::string_view url);
// The URL without the credentials in front of its host ("http://alice:pw@host/"
// gives "http://host/"); one without a scheme stays as it is.
std::string WithoutCredentials(std::string_view url);

// Pieces shared with local path mapping; each returns a view into its argument.
// The host as written, port included, without scheme and credentials.
std::string_view HostOf(std::string_view url);
// The URL up to its first "#".
std::string_view StripFragment(std::string_view url);
// The URL after a leading "http://" or "https://" (any case).
std::string_view StripScheme(std::string_view url);
// A URL without scheme, without the credentials in front of its host: only
// an "@" before the first "/", "?" or "#" ends credentials (the last such one,
// so a password holding "@" still leaves the host).
std::string_view StripCredentials(std::string_view urlWithoutScheme);

}  // namespace gleanery
