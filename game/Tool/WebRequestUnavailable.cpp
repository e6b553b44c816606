// WebRequest for the browser build, which carries no HTTP client: the translation assistant is an
// authors' tool of the desktop, and a page may not send the service's key from a player's phone.
// Every request ends at once with a transport error that says so. Built only for the browser
// (game/CMakeLists.txt); the desktop has the libcurl one in WebRequest.cpp.

#include "game/Tool/WebRequest.h"

std::unique_ptr<WebRequest> WebRequest::StartPost(std::string, std::vector<std::string>, std::string)
{
    std::unique_ptr<WebRequest> request(new WebRequest());
    request->m_response.transportError = "the browser build sends no requests; translate with storytool on the desktop";
    request->Finish();
    return request;
}

WebRequest::~WebRequest() = default;

void WebRequest::Perform(const std::string&, const std::vector<std::string>&, const std::string&) {}
