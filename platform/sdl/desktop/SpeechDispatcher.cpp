#include "platform/sdl/SpeechDispatcher.h"

#include <gio/gio.h>
#include <libspeechd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/MachineVoice.h"
#include "platform/sdl/SpeechVoices.h"
#include "runtime/Log.h"

namespace sdl {

namespace {

void OnEnded(size_t id, size_t, SPDNotificationType);

} // namespace

// Two locks: `commands` keeps the calls into the library in order, from the game and from the
// connecting thread; `state` guards what the library's own thread writes when an utterance ends.
// No library call is made under `state`, since the library answers a call on the same thread
// that tells of the ends.
struct SpeechDispatcher::Connection {
    std::mutex commands;
    SPDConnection* spd = nullptr;            // set once connected
    std::vector<OfferedVoice> voices;
    std::string language;                    // the one the engine was last set to

    mutable std::mutex state;
    bool connecting = true;
    std::optional<std::string> failure;
    std::vector<std::pair<std::string, std::string>> waiting;   // said before the connection stood
    std::set<size_t> pending;                // handed on, not heard to the end yet
    std::set<size_t> ended;                  // ended before spd_say gave its id back

    std::thread connector;

    void Ended(size_t id)
    {
        std::lock_guard lock(state);
        if (pending.erase(id) == 0)
            ended.insert(id);
    }

    // Under `commands`.
    void Say(const std::string& wantedLanguage, const std::string& text)
    {
        if (wantedLanguage != language) {
            language = wantedLanguage;
            spd_set_language(spd, EngineLanguage(language).c_str());
            if (auto voice = ChooseVoice(language, voices))
                spd_set_synthesis_voice(spd, voice->c_str());
        }
        int id = spd_say(spd, SPD_TEXT, text.c_str());
        if (id < 0)
            return;
        std::lock_guard lock(state);
        if (ended.erase(size_t(id)) == 0)
            pending.insert(size_t(id));
    }

    void Connect();
};

namespace {

std::mutex s_openMutex;
SpeechDispatcher::Connection* s_open = nullptr;

// speech-dispatcher tells of an utterance's end on its own thread, through callbacks that carry
// no pointer of ours: the one open connection is found through s_open.
void OnEnded(size_t id, size_t, SPDNotificationType)
{
    std::lock_guard lock(s_openMutex);
    if (s_open != nullptr)
        s_open->Ended(id);
}

std::vector<OfferedVoice> OfferedVoices(SPDConnection* spd)
{
    std::vector<OfferedVoice> offered;
    SPDVoice** voices = spd_list_synthesis_voices(spd);
    if (voices == nullptr)
        return offered;
    for (SPDVoice** voice = voices; *voice != nullptr; ++voice)
        offered.push_back({(*voice)->name ? (*voice)->name : "", (*voice)->language ? (*voice)->language : "",
                           (*voice)->variant ? (*voice)->variant : ""});
    free_spd_voices(voices);
    return offered;
}

} // namespace

void SpeechDispatcher::Connection::Connect()
{
    char* error = nullptr;
    SPDConnection* opened = spd_open2("storyplayer", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    if (opened == nullptr) {
        std::lock_guard lock(state);
        connecting = false;
        failure = error != nullptr ? error : "no reason given";
        waiting.clear();
        std::free(error);
        return;
    }
    std::free(error);
    std::vector<OfferedVoice> offered = OfferedVoices(opened);
    {
        std::lock_guard lock(s_openMutex);
        s_open = this;
    }
    opened->callback_end = OnEnded;
    opened->callback_cancel = OnEnded;
    spd_set_notification_on(opened, SPD_END);
    spd_set_notification_on(opened, SPD_CANCEL);

    std::lock_guard commanding(commands);
    spd = opened;
    voices = std::move(offered);
    std::vector<std::pair<std::string, std::string>> said;
    {
        std::lock_guard lock(state);
        said.swap(waiting);
        connecting = false;
    }
    for (const auto& [saidLanguage, text] : said)
        Say(saidLanguage, text);
}

SpeechDispatcher::SpeechDispatcher(rt::Log& log) : m_log(log) {}

SpeechDispatcher::~SpeechDispatcher()
{
    if (m_connection == nullptr)
        return;
    if (m_connection->connector.joinable())
        m_connection->connector.join();
    {
        std::lock_guard lock(s_openMutex);
        s_open = nullptr;
    }
    if (m_connection->spd != nullptr) {
        spd_cancel(m_connection->spd);
        spd_close(m_connection->spd);
    }
}

void SpeechDispatcher::Speak(std::string_view language, std::string_view text)
{
    if (m_connection == nullptr) {
        m_connection = std::make_unique<Connection>();
        m_connection->connector = std::thread([connection = m_connection.get()] { connection->Connect(); });
    }
    ReportFailure();
    std::lock_guard commanding(m_connection->commands);
    {
        std::lock_guard lock(m_connection->state);
        if (m_connection->failure)
            return;
        if (m_connection->connecting) {
            m_connection->waiting.emplace_back(language, text);
            return;
        }
    }
    m_connection->Say(std::string(language), std::string(text));
}

void SpeechDispatcher::Stop()
{
    if (m_connection == nullptr)
        return;
    ReportFailure();
    std::lock_guard commanding(m_connection->commands);
    {
        // Everything handed on so far is dropped at once; what it still reports ending is forgotten.
        std::lock_guard lock(m_connection->state);
        m_connection->waiting.clear();
        m_connection->pending.clear();
        m_connection->ended.clear();
    }
    if (m_connection->spd != nullptr)
        spd_cancel(m_connection->spd);
}

bool SpeechDispatcher::IsSpeaking() const
{
    if (m_connection == nullptr)
        return false;
    ReportFailure();
    std::lock_guard lock(m_connection->state);
    return !m_connection->waiting.empty() || !m_connection->pending.empty();
}

bool SpeechDispatcher::IsAvailable() const
{
    if (m_connection == nullptr)
        return true;
    std::lock_guard lock(m_connection->state);
    return !m_connection->failure.has_value();
}

void SpeechDispatcher::ReportFailure() const
{
    if (m_reported)
        return;
    std::optional<std::string> failure;
    {
        std::lock_guard lock(m_connection->state);
        failure = m_connection->failure;
    }
    if (!failure)
        return;
    m_reported = true;
    m_log.Error("Speech: no speech-dispatcher to read aloud with (" + *failure + "); the game is not read aloud");
}

std::unique_ptr<rt::Speech> OpenMachineVoice(rt::Log& log)
{
    return std::make_unique<SpeechDispatcher>(log);
}

bool IsScreenReaderRunning()
{
    // Without a session bus's address GLib would try to start one (and X11's dbus-launch).
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        return false;
    GError* error = nullptr;
    // A connection of its own, closed after the one question, rather than GLib's shared one that
    // would stay open for the rest of the game.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    GDBusConnection* bus = address == nullptr ? nullptr
                                              : g_dbus_connection_new_for_address_sync(
                                                    address,
                                                    GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                    nullptr, nullptr, &error);
    g_free(address);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    constexpr int kAnswerMilliseconds = 500;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerMilliseconds, nullptr, &error);
    bool running = false;
    if (reply != nullptr) {
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
            running = g_variant_get_boolean(value);
        if (value != nullptr)
            g_variant_unref(value);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return running;
}

} // namespace sdl
