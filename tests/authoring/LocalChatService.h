#pragma once

// A real HTTP server on 127.0.0.1 standing in for the DeepSeek chat-completions service, so the
// translation tests go through libcurl, sockets and HTTP exactly as the real tool does, without
// ever reaching the real service. It records every request and answers with the reply the test
// sets; it can hold its answer back until the test releases it.
//
//     LocalChatService service;
//     service.SetReply(200, LocalChatService::AnswerBody("Hello"));
//     environment["DEEPSEEK_BASE_URL"] = service.BaseUrl();

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace chat_test {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string contentType;
    std::string authorization;
};

class LocalChatService {
public:
    // On a free port, or on `port` (one a PortNobodyListensOn has just given back).
    explicit LocalChatService(std::optional<int> port = std::nullopt)
    {
        m_server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) { Answer(request, response); });
        if (port) {
            if (!m_server.bind_to_port("127.0.0.1", *port))
                throw std::runtime_error("the local chat service could not listen on port " + std::to_string(*port));
            m_port = *port;
        } else {
            m_port = m_server.bind_to_any_port("127.0.0.1");
        }
        if (m_port <= 0)
            throw std::runtime_error("the local chat service found no free port");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost, and the thread would never end.
        for (int attempt = 0; attempt < 2000 && !m_server.is_running(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalChatService()
    {
        Release();
        m_server.stop();
        m_thread.join();
    }
    LocalChatService(const LocalChatService&) = delete;
    LocalChatService& operator=(const LocalChatService&) = delete;

    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // --- What it answers
    void SetReply(int status, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
    }
    // A well-formed answer of the service, with the members it really sends around the one read.
    static std::string AnswerBody(const std::string& content)
    {
        nlohmann::json answer = {
            {"id", "test-answer"},
            {"object", "chat.completion"},
            {"model", "deepseek-chat"},
            {"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", content}}}, {"finish_reason", "stop"}}}},
            {"usage", {{"prompt_tokens", 10}, {"completion_tokens", 5}, {"total_tokens", 15}}},
        };
        return answer.dump();
    }
    // An answer of the service whose text makes the body `bytes` long, sent in pieces as they
    // are asked for, so a test can send more than the client keeps without holding it; with
    // `announced` its length goes ahead in Content-Length, without it the body is chunked.
    void SetStreamedReply(size_t bytes, bool announced)
    {
        std::lock_guard lock(m_mutex);
        m_streamedBytes = bytes;
        m_streamAnnounced = announced;
    }
    // The reply waits until Release() (or the patient bound, so a test that forgets cannot hang).
    void HoldReplies()
    {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_released.notify_all();
    }

    // --- What it was sent
    std::vector<ReceivedRequest> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    size_t RequestCount() const { return Requests().size(); }
    size_t AnswersSent() const
    {
        std::lock_guard lock(m_mutex);
        return m_answersSent;
    }
    // Waits until a request has arrived, within the patient bound; true when one has.
    bool WaitForRequest(size_t count = 1) const
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (RequestCount() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // How long the service waits for what a client is to do (a program started by the test, a
    // frame loop under the sanitizers): spent only when it never comes, so far past what a busy
    // machine needs.
    static constexpr std::chrono::seconds kPatience{180};

private:
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        std::unique_lock lock(m_mutex);
        m_requests.push_back({request.method, request.path, request.body, request.get_header_value("Content-Type"),
                              request.get_header_value("Authorization")});
        m_released.wait_for(lock, kPatience, [this] { return !m_holding; });
        response.status = m_status;
        if (m_streamedBytes > 0) {
            Stream(response);
            ++m_answersSent;
            return;
        }
        // A server that echoes the request's headers back in its error page is not unheard of.
        std::string body = m_body;
        for (size_t found = body.find("{authorization}"); found != std::string::npos; found = body.find("{authorization}"))
            body.replace(found, 15, request.get_header_value("Authorization"));
        response.set_content(body, "application/json");
        ++m_answersSent;
    }

    void Stream(httplib::Response& response)
    {
        const std::string head = R"({"choices": [{"message": {"role": "assistant", "content": ")";
        const std::string tail = R"("}}]})";
        const size_t total = std::max(m_streamedBytes, head.size() + tail.size());
        // At most 64 kB of the body from `offset` on: the head, the text (all 'x'), the tail.
        auto provide = [head, tail, total](size_t offset, size_t wanted, httplib::DataSink& sink) {
            std::string piece;
            for (size_t at = offset; at < total && piece.size() < std::min<size_t>(wanted, 64 * 1024);) {
                size_t room = std::min<size_t>(wanted, 64 * 1024) - piece.size();
                if (at < head.size()) {
                    piece += head.substr(at, room);
                } else if (at >= total - tail.size()) {
                    piece += tail.substr(at - (total - tail.size()), room);
                } else {
                    piece.append(std::min(room, total - tail.size() - at), 'x');
                }
                at = offset + piece.size();
            }
            return sink.write(piece.data(), piece.size());
        };
        if (m_streamAnnounced) {
            response.set_content_provider(total, "application/json", provide);
            return;
        }
        response.set_chunked_content_provider("application/json", [provide, total](size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            return provide(offset, total - offset, sink);
        });
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holding = false;
    int m_status = 200;
    std::string m_body = AnswerBody("Hello.");
    std::vector<ReceivedRequest> m_requests;
    size_t m_answersSent = 0;
    size_t m_streamedBytes = 0;   // 0: the body set by SetReply
    bool m_streamAnnounced = false;
};

// A port on 127.0.0.1 that is taken but not listening, so a connection to it is refused at once
// and no other program can start listening there while the test runs.
class PortNobodyListensOn {
public:
    PortNobodyListensOn()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("could not reserve a port on 127.0.0.1");
        m_port = ntohs(address.sin_port);
    }
    ~PortNobodyListensOn() { GiveBack(); }
    PortNobodyListensOn(const PortNobodyListensOn&) = delete;
    PortNobodyListensOn& operator=(const PortNobodyListensOn&) = delete;

    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Frees the port, for a server that is to listen there next.
    void GiveBack()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace chat_test
