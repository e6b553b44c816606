#include "authoring/CurlWebRequest.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <system_error>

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

} // namespace

void CurlWebRequest::Install()
{
    WebRequest::SetPoster(&CurlWebRequest::StartPost);
}

std::unique_ptr<WebRequest> CurlWebRequest::StartPost(std::string url, std::vector<std::string> headers, std::string body)
{
    std::unique_ptr<CurlWebRequest> request(new CurlWebRequest());
    if (!InitialiseCurlOnce()) {
        request->m_response.transportError = "libcurl could not be initialised";
        request->Finish();
        return request;
    }
    // Signals are the program's to handle on its own thread (storytool stops waiting on Ctrl-C);
    // the worker inherits a mask that blocks them all.
    sigset_t everything, previous;
    sigfillset(&everything);
    pthread_sigmask(SIG_SETMASK, &everything, &previous);
    try {
        request->m_worker = std::thread([target = request.get(), url = std::move(url), headers = std::move(headers),
                                         body = std::move(body)] { target->Perform(url, headers, body); });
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

void CurlWebRequest::Perform(const std::string& url, const std::vector<std::string>& headers, const std::string& body)
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        m_response.transportError = "libcurl could not create a request";
        Finish();
        return;
    }
    curl_slist* headerList = nullptr;
    for (const auto& header : headers)
        headerList = curl_slist_append(headerList, header.c_str());
    // Without this curl holds back a large body for a second, waiting for a "100 Continue" that
    // many servers never send.
    headerList = curl_slist_append(headerList, "Expect:");

    char errorText[CURL_ERROR_SIZE] = {};
    auto receive = +[](char* data, size_t size, size_t count, void* target) -> size_t {
        static_cast<CurlWebRequest*>(target)->m_response.body.append(data, size * count);
        return size * count;
    };
    auto progress = +[](void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<CurlWebRequest*>(target)->m_abort.load() ? 1 : 0;
    };

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // curl's own use of signals (timeouts of the name lookup) is not safe in a thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_response.status);
        m_response.received = true;
    } else {
        m_response.transportError = TrimmedLine(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    }
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);
    Finish();
}
