// Whether the desktop says a screen reader runs, asked as the game asks it at start-up: on a
// session bus of the test's own (a real dbus-daemon), where the test answers as the
// accessibility bus does, with its ScreenReaderEnabled set or not, or does not answer at all.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "ProgramRunner.h"
#include "platform/sdl/MachineVoice.h"

namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
// Describes the object to GDBus. Both properties are of type "b", so Property must answer with
// booleans.
constexpr const char* kStatusInterface = R"(<node>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>)";

// The accessibility bus's status object on the test's bus, answered on a thread of its own.
class AccessibilityStatus {
public:
    // Connects, registers the object and only then asks for the bus name, so a client that finds
    // the name also finds the object behind it. The context is the thread's default during this,
    // which ties the object's callbacks to m_context and so to m_thread, which runs it later.
    AccessibilityStatus(const std::string& address, bool screenReaderEnabled) : m_enabled(screenReaderEnabled)
    {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        GError* error = nullptr;
        m_bus = g_dbus_connection_new_for_address_sync(
            address.c_str(), GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (m_bus != nullptr) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kStatusInterface, nullptr);
            // Only the property getter is filled in, as the object just has to be read. It gets
            // `this` as its data, so the object must stay at its address while the connection
            // serves it.
            static const GDBusInterfaceVTable table{nullptr, &AccessibilityStatus::Property, nullptr, {}};
            g_dbus_connection_register_object(m_bus, "/org/a11y/bus", node->interfaces[0], &table, this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                          "RequestName", g_variant_new("(su)", "org.a11y.Bus", 0u), nullptr,
                                                          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
            if (reply != nullptr)
                g_variant_unref(reply);
        }
        // The message is copied here because g_clear_error frees it.
        if (error != nullptr)
            m_problem = error->message;
        g_clear_error(&error);
        // Pushing a context also acquires it for the thread, so it has to be released here before
        // m_thread can push it.
        g_main_context_pop_thread_default(m_context);
        // Runs even when the connection failed, so the destructor can join it in either case.
        m_thread = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            while (!m_stopping)
                g_main_context_iteration(m_context, TRUE);
            g_main_context_pop_thread_default(m_context);
        });
    }
    // The flag is set before the wakeup, so an iteration blocked in m_thread returns and the loop
    // then sees it. The connection is closed only after the join, when no callback can still be
    // using this object.
    ~AccessibilityStatus()
    {
        m_stopping = true;
        g_main_context_wakeup(m_context);
        m_thread.join();
        if (m_bus != nullptr) {
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
        g_main_context_unref(m_context);
    }
    bool IsServing() const { return m_bus != nullptr; }
    const std::string& Problem() const { return m_problem; }

private:
    // Runs on m_thread. IsEnabled is TRUE in both cases, so ScreenReaderEnabled is the one
    // difference a client can see. m_enabled needs no lock, being set before the thread starts and
    // not changed afterwards.
    static GVariant* Property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**, gpointer self)
    {
        const bool enabled = static_cast<AccessibilityStatus*>(self)->m_enabled;
        return g_variant_new_boolean(std::string(name) == "ScreenReaderEnabled" ? enabled : TRUE);
    }

    bool m_enabled;
    GMainContext* m_context = nullptr;
    GDBusConnection* m_bus = nullptr;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
    std::string m_problem;
};

// Nobody means that no AccessibilityStatus is made, so the bus runs but nothing on it owns the
// accessibility name.
enum class Answer { ScreenReaderOn, ScreenReaderOff, Nobody };

struct StatusCase {
    const char* name;
    Answer answer;
    bool running;
};

class ScreenReaderStatus : public testing::TestWithParam<StatusCase> {
protected:
    // Runs also when an ASSERT leaves the test early, so later tests are not pointed at a bus that
    // has gone.
    void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
    // Belongs to the fixture and so outlives the daemon in the test's body, which keeps its socket
    // and output files here.
    e2e::TemporaryFolder folder;
};

TEST_P(ScreenReaderStatus, IsReadFromTheAccessibilityBus)
{
    if (!std::filesystem::exists(kDaemon))
        GTEST_SKIP() << "dbus-daemon is not installed";
    const auto socket = folder / "bus";
    const std::string address = "unix:path=" + socket.string();
    // --nofork keeps the daemon in the process that RunningProgram started; otherwise Stop would
    // signal a parent that had already left.
    e2e::RunningProgram daemon(kDaemon, {"--session", "--nofork", "--address=" + address}, folder.Path());
    ASSERT_TRUE(e2e::WaitForPath(socket)) << "dbus-daemon did not open its socket";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    std::optional<AccessibilityStatus> status;
    if (GetParam().answer != Answer::Nobody) {
        status.emplace(address, GetParam().answer == Answer::ScreenReaderOn);
        ASSERT_TRUE(status->IsServing()) << status->Problem();
    }
    EXPECT_EQ(sdl::IsScreenReaderRunning(), GetParam().running);
    // The service leaves while the bus is still up, and the daemon is stopped after it.
    status.reset();
    daemon.Stop();
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Buses, ScreenReaderStatus,
                         testing::Values(StatusCase{"ScreenReaderOn", Answer::ScreenReaderOn, true},
                                         StatusCase{"ScreenReaderOff", Answer::ScreenReaderOff, false},
                                         StatusCase{"NoAccessibilityBus", Answer::Nobody, false}),
                         [](const testing::TestParamInfo<StatusCase>& row) { return std::string(row.param.name); });

TEST(ScreenReaderStatusWithoutBus, IsNotRunning)
{
    // Cleared here too, since the test process may have inherited the address of a real desktop
    // session.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(sdl::IsScreenReaderRunning());
}

} // namespace
