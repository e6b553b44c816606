#pragma once

// One HTTP POST under way while the frame loop goes on. The frame thread polls IsDone() (once per
// frame, from a routine's WaitUntil) and reads Response() after it.
//
// The game itself sends no requests: how a request travels is the program's choice, made once
// with SetPoster (the authors' tool installs one that speaks HTTPS through libcurl), so that the
// player links no network library. Without a poster every request ends at once with a transport
// error saying so.
//
// The poster decides which addresses it sends to (the authors' one: https, or plain http to this
// machine only) and refuses any other before a connection is made. CheckAddress asks it the same
// question ahead, for a caller that tells a wrong setting apart from a failed exchange.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Result.h"

struct WebResponse {
    bool received = false;   // an HTTP answer arrived (of any status); false: transportError says why not
    long status = 0;
    std::string body;
    std::string transportError;
};

class WebRequest {
public:
    // headers are whole lines, "Name: value".
    using Poster = std::function<std::unique_ptr<WebRequest>(std::string url, std::vector<std::string> headers, std::string body)>;
    // Ok when the poster would send to the URL; otherwise why not, in words that follow the
    // name of the setting that gave the URL ("is a plain http:// address of ...").
    using AddressCheck = std::function<rt::Status(const std::string& url)>;

    // --- Sending
    static std::unique_ptr<WebRequest> StartPost(std::string url, std::vector<std::string> headers, std::string body);
    // The poster's own answer; Ok without a check (a program that sends nothing refuses no address).
    static rt::Status CheckAddress(const std::string& url);
    // The way every later StartPost travels; an empty poster sends nothing.
    static void SetPoster(Poster poster, AddressCheck check = {});

    virtual ~WebRequest() = default;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // --- Waiting and reading
    virtual bool IsDone() const = 0;
    // Only once IsDone().
    virtual const WebResponse& Response() const = 0;

protected:
    WebRequest() = default;
};
