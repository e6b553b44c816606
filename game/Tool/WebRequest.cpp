#include "game/Tool/WebRequest.h"

namespace {

WebRequest::Poster& InstalledPoster()
{
    static WebRequest::Poster poster;
    return poster;
}

WebRequest::AddressCheck& InstalledCheck()
{
    static WebRequest::AddressCheck check;
    return check;
}

// What a request becomes in a program that sends none.
class UnsentRequest final : public WebRequest {
public:
    UnsentRequest() { m_response.transportError = "this program sends no web requests"; }
    bool IsDone() const override { return true; }
    const WebResponse& Response() const override { return m_response; }

private:
    WebResponse m_response;
};

} // namespace

std::unique_ptr<WebRequest> WebRequest::StartPost(std::string url, std::vector<std::string> headers, std::string body)
{
    if (!InstalledPoster())
        return std::make_unique<UnsentRequest>();
    return InstalledPoster()(std::move(url), std::move(headers), std::move(body));
}

rt::Status WebRequest::CheckAddress(const std::string& url)
{
    if (!InstalledCheck())
        return rt::Ok{};
    return InstalledCheck()(url);
}

void WebRequest::SetPoster(Poster poster, AddressCheck check)
{
    InstalledPoster() = std::move(poster);
    InstalledCheck() = std::move(check);
}
