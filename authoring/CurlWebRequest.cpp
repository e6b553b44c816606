#include "authoring/CurlWebRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "runtime/text/Excerpt.h"

namespace {

// A connection that cannot even be opened within this time will not be opened; the answer itself
// has no time limit, because a long text keeps the service busy for minutes.
constexpr long kConnectTimeoutSeconds = 30;

bool InitialiseCurlOnce()
{
    // curl_global_init is not safe to race with itself; a function-local static runs it once,
    // on the frame thread, before any worker starts.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

std::string TrimmedLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// A part of a URL as libcurl reads it, or "" when it has none.
std::string UrlPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return {};
    std::string copy(text);
    curl_free(text);
    return copy;
}

// Whether a connection to this host, as libcurl has read it, stays on this machine: localhost
// (which libcurl resolves to the loopback addresses itself, never asking a name server),
// 127.0.0.0/8 or ::1, an IPv6 address in its brackets. A name that merely looks like one of
// these (a longer name, other letters that a name lookup would turn into them) counts as
// another machine.
bool IsLoopbackHost(std::string host)
{
    if (Lowercase(host) == "localhost")
        return true;
    in_addr address4{};
    if (::inet_pton(AF_INET, host.c_str(), &address4) == 1)
        return (ntohl(address4.s_addr) >> 24) == 127;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    in6_addr address6{};
    if (::inet_pton(AF_INET6, host.c_str(), &address6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&address6);
    return false;
}

constexpr std::string_view kHowToWriteIt = "write it as https://HOST, or http://localhost:PORT for a service on this machine";

} // namespace

rt::Result<CurlWebRequest::CheckedUrl> CurlWebRequest::ReadAddress(const std::string& url)
{
    CheckedUrl checked;
    checked.url.reset(curl_url());
    if (!checked.url)
        return rt::Error{"could not be read: libcurl has no memory for it"};
    // No scheme is guessed and none is taken that libcurl does not know: an address without one
    // is refused, where libcurl's own default would send it as plain http.
    CURLUcode parsed = curl_url_set(checked.url.get(), CURLUPART_URL, url.c_str(), 0);
    if (parsed == CURLUE_BAD_SCHEME || parsed == CURLUE_UNSUPPORTED_SCHEME)
        return rt::Error{"does not begin with https:// (nor with http:// to this machine), the only ways the request is sent; " +
                         std::string(kHowToWriteIt)};
    if (parsed != CURLUE_OK)
        return rt::Error{"is not an address that can be read (" + std::string(curl_url_strerror(parsed)) + "); " +
                         std::string(kHowToWriteIt)};

    std::string scheme = UrlPart(checked.url.get(), CURLUPART_SCHEME);
    if (scheme == "https")
        return checked;
    if (scheme != "http")
        return rt::Error{"uses " + rt::Excerpt(scheme) + "://, and the request is sent only over https:// (or http:// to this machine); " +
                         std::string(kHowToWriteIt)};
    std::string host = UrlPart(checked.url.get(), CURLUPART_HOST);
    if (!IsLoopbackHost(host))
        return rt::Error{"is a plain http:// address of " + rt::Excerpt(host) +
                         ", another machine: the API key would cross the network readable by anyone on the way; use https:// "
                         "(plain http is accepted only for this machine: localhost, 127.0.0.1 or ::1)"};
    checked.plainHttp = true;
    return checked;
}

rt::Status CurlWebRequest::CheckAddress(const std::string& url)
{
    // Asked before any request is started, and libcurl wants its global set-up first.
    if (!InitialiseCurlOnce())
        return rt::Error{"could not be checked: libcurl could not be initialised"};
    auto checked = ReadAddress(url);
    if (!checked)
        return rt::Error{checked.ErrorMessage()};
    return rt::Ok{};
}

void CurlWebRequest::Install()
{
    WebRequest::SetPoster(&CurlWebRequest::StartPost, &CurlWebRequest::CheckAddress);
}

std::unique_ptr<WebRequest> CurlWebRequest::StartPost(std::string url, std::vector<std::string> headers, std::string body)
{
    std::unique_ptr<CurlWebRequest> request(new CurlWebRequest());
    if (!InitialiseCurlOnce()) {
        request->m_response.transportError = "libcurl could not be initialised";
        request->Finish();
        return request;
    }
    auto address = ReadAddress(url);
    if (!address) {
        request->m_response.transportError = "the address " + address.ErrorMessage() + "; nothing was sent";
        request->Finish();
        return request;
    }
    request->m_address = std::move(address.Value());
    // Signals are the program's to handle on its own thread (storytool stops waiting on Ctrl-C);
    // the worker inherits a mask that blocks them all.
    sigset_t everything, previous;
    sigfillset(&everything);
    pthread_sigmask(SIG_SETMASK, &everything, &previous);
    try {
        request->m_worker = std::thread([target = request.get(), headers = std::move(headers), body = std::move(body)] {
            // Nothing may leave a thread's function; memory running out is a failed request.
            try {
                target->Perform(headers, body);
            } catch (const std::bad_alloc&) {
                target->m_response.received = false;
                target->m_response.transportError = "out of memory while the request was under way";
                target->Finish();
            }
        });
    } catch (const std::system_error& error) {
        request->m_response.transportError = std::string("could not start the request's thread: ") + error.what();
        request->Finish();
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return request;
}

CurlWebRequest::~CurlWebRequest()
{
    m_abort.store(true);
    if (m_worker.joinable())
        m_worker.join();
}

void CurlWebRequest::Perform(const std::vector<std::string>& headers, const std::string& body)
{
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (curl == nullptr) {
        m_response.transportError = "libcurl could not create a request";
        Finish();
        return;
    }
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(nullptr, curl_slist_free_all);
    auto addHeader = [&headerList](const char* line) {
        if (curl_slist* longer = curl_slist_append(headerList.get(), line)) {
            headerList.release();
            headerList.reset(longer);
            return true;
        }
        return false;
    };
    bool headersMade = true;
    for (const auto& header : headers)
        headersMade = addHeader(header.c_str()) && headersMade;
    // Without this curl holds back a large body for a second, waiting for a "100 Continue" that
    // many servers never send.
    headersMade = addHeader("Expect:") && headersMade;
    if (!headersMade) {
        m_response.transportError = "libcurl has no memory for the request's headers";
        Finish();
        return;
    }

    char errorText[CURL_ERROR_SIZE] = {};
    // Called from inside libcurl's C code, which nothing may be thrown through.
    auto receive = +[](char* data, size_t size, size_t count, void* target) noexcept -> size_t {
        auto* request = static_cast<CurlWebRequest*>(target);
        std::string& received = request->m_response.body;
        const size_t bytes = size * count;
        if (bytes > kLargestAnswer - received.size()) {
            request->m_answerTooLarge = true;
            return 0;   // libcurl ends the transfer with a write error
        }
        try {
            received.append(data, bytes);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return bytes;
    };
    auto progress = +[](void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<CurlWebRequest*>(target)->m_abort.load() ? 1 : 0;
    };

    CURL* handle = curl.get();
    // The URL as it was checked, not its text read a second time.
    curl_easy_setopt(handle, CURLOPT_CURLU, m_address.url.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // A proxy named in the environment would receive a plain http request, key and all, wherever
    // it runs; https goes through one only as a tunnel, encrypted end to end.
    if (m_address.plainHttp)
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    // An answer that announces its length is refused before its body is read.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kLargestAnswer));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // curl's own use of signals (timeouts of the name lookup) is not safe in a thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);

    CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK) {
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &m_response.status);
        m_response.received = true;
    } else if (m_answerTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        m_response.body.clear();
        m_response.body.shrink_to_fit();
        m_response.transportError = "the answer is larger than " + std::to_string(kLargestAnswer) +
                                    " bytes, far more than a translation holds, so it was not read to its end";
    } else {
        m_response.transportError = TrimmedLine(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    }
    Finish();
}
