#pragma once

// The authors' way of sending a WebRequest: one HTTP POST carried out by libcurl on a thread of
// its own; the worker touches nothing but the request itself.
//
// TLS certificates and host names are always verified: the request carries a secret key in its
// headers and must never go to a server that only claims to be the service.
//
// Destroying a request that is still under way aborts the transfer and waits for its thread,
// which notices the abort at curl's next progress call (well within a second), so no thread ever
// outlives the object whose memory it writes.

#include <atomic>
#include <thread>

#include "game/Tool/WebRequest.h"

class CurlWebRequest final : public WebRequest {
public:
    static std::unique_ptr<WebRequest> StartPost(std::string url, std::vector<std::string> headers, std::string body);
    // Makes every later WebRequest::StartPost of this program travel through libcurl.
    static void Install();

    ~CurlWebRequest() override;

    bool IsDone() const override { return m_done.load(std::memory_order_acquire); }
    const WebResponse& Response() const override { return m_response; }

private:
    CurlWebRequest() = default;
    void Perform(const std::string& url, const std::vector<std::string>& headers, const std::string& body);
    void Finish() { m_done.store(true, std::memory_order_release); }

    WebResponse m_response;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_abort{false};
    std::thread m_worker;
};
