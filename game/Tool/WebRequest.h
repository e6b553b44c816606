#pragma once

// One HTTP POST carried out by libcurl on a thread of its own, so that the frame loop goes on
// while a slow service thinks. The frame thread polls IsDone() (once per frame, from a routine's
// WaitUntil) and reads Response() after it; the worker touches nothing but the request itself.
//
// TLS certificates and host names are always verified: the request carries a secret key in its
// headers and must never go to a server that only claims to be the service.
//
// Destroying a request that is still under way aborts the transfer and waits for its thread,
// which notices the abort at curl's next progress call (well within a second), so no thread ever
// outlives the object whose memory it writes.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct WebResponse {
    bool received = false;   // an HTTP answer arrived (of any status); false: transportError says why not
    long status = 0;
    std::string body;
    std::string transportError;
};

class WebRequest {
public:
    // headers are whole lines, "Name: value".
    static std::unique_ptr<WebRequest> StartPost(std::string url, std::vector<std::string> headers, std::string body);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // Only once IsDone().
    const WebResponse& Response() const { return m_response; }

private:
    WebRequest() = default;
    void Perform(const std::string& url, const std::vector<std::string>& headers, const std::string& body);
    void Finish() { m_done.store(true, std::memory_order_release); }

    WebResponse m_response;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_abort{false};
    std::thread m_worker;
};
