#pragma once
// The fetch object of the running program: one HTTP(S) transfer at a time on
// a network access manager of its own, so that every connection slot really
// is a connection of its own (a shared manager would queue beyond six
// connections per host).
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
// - A file transfer writes a temporary file beside TargetFile and renames it
//   onto TargetFile only after a 2xx response; otherwise no file is left and
//   an existing file is kept.
// - Finish() on a running transfer cancels it (Complete follows); after the
//   transfer it does nothing, so Content, headers and codes stay readable.

#include "engine/fetch_object.h"
#include "support/part_file.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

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

class NetworkFetch final : public FetchObject {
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

    // The length of the window of the slow-transfer rule.
    void setIdleTimeout(std::chrono::milliseconds timeout);
    void setMaxPageBytes(std::int64_t bytes) { maxPageBytes_ = bytes; }

private:
    void send(const QUrl& url);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void followRedirect();
    // Ends the transfer with this outcome: the reply is dropped, the file and
    // the content are settled, and Complete is posted.
    void conclude(int code);
    void dropReply();
    void checkProgress();

    QNetworkAccessManager manager_;
    QTimer idleTimer_;
    std::int64_t windowBytes_ = 0;  // arrived since the window began
    QNetworkReply* reply_ = nullptr;
    std::unique_ptr<PartFile> part_;

    QUrl origin_;               // the requested server, to which the credentials belong
    QByteArray authorization_;  // "Basic ..." or empty
    QByteArray referrer_;
    int redirects_ = 0;
    std::string finalUrl_;      // where the last redirect led; "" before the first
    bool redirecting_ = false;  // the current response is a redirect to follow

    int status_ = 0;
    QByteArray statusLine_;
    QList<QNetworkReply::RawHeaderPair> headers_;
    std::string content_;
    int resultCode_ = 0;
    std::int64_t bytesReceived_ = 0;
    std::int64_t maxPageBytes_ = kMaxPageBytes;
    bool busy_ = false;
    // Tells a posted Complete whether its transfer is still the current one.
    std::uint64_t transfer_ = 0;
};

std::unique_ptr<FetchObject> makeNetworkFetch(QObject* parent = nullptr);

}  // namespace gleanery
