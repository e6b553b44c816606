#pragma once

// The authors' way of sending a WebRequest: one HTTP POST carried out by libcurl on a thread of
// its own; the worker touches nothing but the request itself.
//
// The request carries a secret key in its headers, so it never travels in clear beyond this
// machine: the URL is read once, by libcurl's own parser, and only https, or http to a loopback
// host (localhost, 127.0.0.0/8, ::1), is sent, with no proxy in between for plain http and no
// redirect followed. Anything else (no scheme, another scheme, a URL libcurl reads otherwise than
// it looks) is refused before a connection is made. The URL handed to libcurl is the one that was
// checked, so what is checked is what is fetched. TLS certificates and host names are always
// verified: a server that only claims to be the service gets nothing.
//
// The answer is read up to kLargestAnswer bytes; a longer one is cut off and the request fails
// saying so, so a server gone wrong cannot fill the memory.
//
// Destroying a request that is still under way aborts the transfer and waits for its thread,
// which notices the abort at curl's next progress call (well within a second), so no thread ever
// outlives the object whose memory it writes.

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "game/Tool/WebRequest.h"
#include "runtime/Result.h"

class CurlWebRequest final : public WebRequest {
public:
    // A translation the service gives is at most a few thousand tokens, tens of kilobytes; this is
    // hundreds of times that, and still a small part of any machine's memory.
    static constexpr size_t kLargestAnswer = 16 * 1024 * 1024;

    static std::unique_ptr<WebRequest> StartPost(std::string url, std::vector<std::string> headers, std::string body);
    // Ok when StartPost would send to the URL; otherwise why not (see WebRequest::AddressCheck).
    static rt::Status CheckAddress(const std::string& url);
    // Makes every later WebRequest::StartPost of this program travel through libcurl.
    static void Install();

    ~CurlWebRequest() override;

    bool IsDone() const override { return m_done.load(std::memory_order_acquire); }
    const WebResponse& Response() const override { return m_response; }

private:
    struct UrlDeleter {
        void operator()(CURLU* url) const { curl_url_cleanup(url); }
    };
    using UrlPointer = std::unique_ptr<CURLU, UrlDeleter>;
    struct CheckedUrl {
        UrlPointer url;
        bool plainHttp = false;
    };
    static rt::Result<CheckedUrl> ReadAddress(const std::string& url);

    CurlWebRequest() = default;
    void Perform(const std::vector<std::string>& headers, const std::string& body);
    void Finish() { m_done.store(true, std::memory_order_release); }

    WebResponse m_response;
    CheckedUrl m_address;
    bool m_answerTooLarge = false;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_abort{false};
    std::thread m_worker;
};
