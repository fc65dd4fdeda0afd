#pragma once
// The fetch object of the running program: one HTTP(S) transfer at a time,
// on libcurl in the thread's event loop. All fetch objects of a thread share
// one curl multi handle: its connection cache keeps connections open between
// transfers, any number of them to one host, and HTTP/2 multiplexes them
// where the server offers it (ALPN over TLS).
//
// Behaviour the engine relies on:
// - Complete is emitted once per started transfer, always from the event
//   loop (never inside StartTransfer), also after any failure. Starting a
//   new transfer while one runs abandons the running one without its
//   Complete. A destroyed object emits nothing.
// - ResultCode is the HTTP status of the final response after redirects, or
//   a negative code of fetch_result_codes.h when no complete response came.
// - FinalURL is the address the last redirect led to, as the server's
//   Location resolved against the address before it: without credentials
//   unless Location itself names some.
// - Credentials in front of the host ("http://user:pass@host/...",
//   percent-encoded) are sent decoded as Basic authentication, and only to
//   that server.
// - A page may come compressed (Accept-Encoding: every coding curl knows)
//   and is unpacked; a file is asked for as it is stored on the server.
// - With a policy of httpsOnly, an http address or a redirect to one ends
//   the transfer as a malformed URL.
// - Proxies come from http_proxy, https_proxy and no_proxy; SSL_CERT_FILE
//   and SSL_CERT_DIR add a certificate authority to the system's.
// - A file transfer writes a temporary file beside TargetFile and renames it
//   onto TargetFile only after a 2xx response; otherwise no file is left and
//   an existing file is kept.
// - With a policy's archive, every request and response of a transfer that
//   ended (not one that was cancelled) is written to it before Complete; a
//   transfer whose records cannot be written fails as kFetchArchiveNotWritable.
// - Finish() on a running transfer cancels it (Complete follows); after the
//   transfer it does nothing, so Content, headers and codes stay readable.

#include "archive/http_exchange.h"
#include "engine/curl_multi.h"
#include "engine/fetch_object.h"
#include "support/part_file.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace gleanery {

// A transfer that receives less than kFetchMinBytesPerWindow in one window of
// kFetchIdleTimeout is given up: a server that stalls, or one that trickles
// a byte now and then and would otherwise hold a connection for ever.
inline constexpr std::chrono::milliseconds kFetchIdleTimeout{60'000};
inline constexpr std::int64_t kFetchMinBytesPerWindow = 1024;
// Largest body kept in memory for a page.
inline constexpr std::int64_t kMaxPageBytes = 64LL * 1024 * 1024;
// Redirects followed for one transfer; one more ends it.
inline constexpr int kMaxRedirects = 10;

class NetworkFetch final : public FetchObject, private CurlMulti::Transfer {
    Q_OBJECT
public:
    explicit NetworkFetch(QObject* parent = nullptr);
    ~NetworkFetch() override;

    void StartTransfer(const std::string& url, const std::string& localFile) override;
    bool IsBusy() const override { return busy_; }
    void Finish() override;
    std::string GetHeader(const std::string& name) const override;
    const std::string& Content() const override { return content_; }
    int ResultCode() const override { return resultCode_; }
    std::int64_t BytesReceived() const override { return bytesReceived_; }
    std::string FinalURL() const override { return finalUrl_; }
    bool Multiplexed() const override { return multiplexed_; }
    std::int64_t LastModified() const override { return lastModified_; }

    // The length of the window of the slow-transfer rule (whole seconds, at least one).
    void setIdleTimeout(std::chrono::milliseconds timeout);
    void setMaxPageBytes(std::int64_t bytes) { maxPageBytes_ = bytes; }

private:
    void transferDone(CURLcode result) override;
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    // Sees the bytes on the wire, before any decoding, for the archive.
    static int onWire(CURL* easy, curl_infotype type, char* data, std::size_t size, void* self);
    // Writes the finished transfer to the archive; false when that failed.
    bool archive(CURLcode result);
    std::size_t takeBody(const char* data, std::size_t size);
    // Sets up the easy handle for a transfer; false when the URL is no http or https address.
    bool configure(const std::string& url, bool toFile);
    // Ends the transfer with this outcome: the file and the content are
    // settled, and Complete is posted.
    void conclude(int code);
    // Takes the running transfer off the multi handle, if there is one.
    void detach();

    std::shared_ptr<CurlMulti> multi_;
    CURL* easy_;
    bool attached_ = false;
    std::unique_ptr<PartFile> part_;
    WarcWriter* archive_ = nullptr;
    std::unique_ptr<HttpExchange> exchange_;
    // The request's own headers; curl reads them until the transfer ends.
    curl_slist* requestHeaders_ = nullptr;
    long idleSeconds_;

    std::string headers_;  // the final response's status line and header lines
    std::string content_;
    std::string finalUrl_;  // where the last redirect led; "" without one
    int failure_ = 0;       // set by a body callback that ended the transfer
    int resultCode_ = 0;
    std::int64_t bytesReceived_ = 0;
    std::int64_t maxPageBytes_ = kMaxPageBytes;
    bool busy_ = false;
    bool multiplexed_ = false;
    std::int64_t lastModified_ = -1;
    // Tells a posted Complete whether its transfer is still the current one.
    std::uint64_t transfer_ = 0;
};

std::unique_ptr<FetchObject> makeNetworkFetch(QObject* parent = nullptr);

}  // namespace gleanery
