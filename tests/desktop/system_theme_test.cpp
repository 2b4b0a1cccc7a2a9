// The desktop's light or dark setting as the program asks for it: a private
// session bus (dbus-daemon, started here) with a stand-in settings portal
// (stand_in_portal.py) that answers dark, light or no preference, or takes
// the call and never answers; a bus that never answers; no portal and no bus
// at all; GSettings behind the portal; GTK_THEME in front of both. Nothing
// here sleeps: the test waits for the daemon's address and the portal's
// "ready" line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_create.h"
#include "platform/platform.h"

extern char** environ;

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

namespace fs = std::filesystem;

// A child process with its standard input and output on pipes.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
  }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The child's next line of output, without its line feed; nullopt when it
  // ends or says nothing for a minute (a hung child fails the test rather
  // than hanging it).
  std::optional<std::string> line() {
    std::string text;
    char c = 0;
    while (true) {
      pollfd p{from_child_, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) return std::nullopt;
      if (::read(from_child_, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return text;
      text += c;
    }
  }

  // Closing its input ends the portal; the daemon is asked to stop.
  void stop() {
    if (to_child_ >= 0) ::close(to_child_);
    if (from_child_ >= 0) ::close(from_child_);
    to_child_ = from_child_ = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

class SystemTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quendra-theme-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "runtime");
    // No settings store of the user's, so GSettings is not asked unless a
    // test says so; no GTK_THEME.
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
    ::unsetenv("GTK_THEME");
    ::unsetenv("GSETTINGS_BACKEND");
    std::ofstream(dir_ / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << dir_.string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    bus_ = std::make_unique<Child>(std::vector<std::string>{
        "dbus-daemon", "--config-file=" + (dir_ / "bus.conf").string(), "--nofork", "--print-address=1"});
    const std::optional<std::string> address = bus_->line();
    ASSERT_TRUE(address && !address->empty()) << "dbus-daemon gave no address";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  }

  void TearDown() override {
    portal_.reset();
    bus_.reset();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts the stand-in portal and waits until it owns its name. Debian's
  // Python, whatever python3 comes first on the PATH: python3-dbus and
  // python3-gi are its modules.
  void start_portal(const std::string& answer) {
    portal_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/python3", QD_STAND_IN_PORTAL, answer});
    EXPECT_EQ(portal_->line(), "ready");
  }

  fs::path dir_;
  std::unique_ptr<Child> bus_;
  std::unique_ptr<Child> portal_;
};

TEST_F(SystemTheme, ThePortalsAnswer) {
  struct Case {
    const char* scheme;
    std::optional<bool> dark;
  };
  for (const Case& c : {Case{"1", true}, Case{"2", false}, Case{"0", std::nullopt}}) {
    start_portal(c.scheme);
    EXPECT_EQ(platform_portal_dark(), c.dark) << "color-scheme " << c.scheme;
    EXPECT_EQ(platform_system_dark(), c.dark) << "color-scheme " << c.scheme;
    portal_.reset();
  }
}

TEST_F(SystemTheme, NoAnswerMeansTheDarkDefault) {
  // A portal that takes the call and never answers: the program waits its
  // 200 ms and starts dark.
  start_portal("silent");
  EXPECT_EQ(platform_portal_dark(), std::nullopt);
  EXPECT_TRUE(app_start_dark(std::nullopt, platform_system_dark()));
  portal_.reset();
  // No portal on the bus: nothing is started to answer.
  EXPECT_EQ(platform_portal_dark(), std::nullopt);
  // A bus that takes the connection and never says a word: the same 200 ms
  // bound the whole question, connecting included.
  const std::string silent = (dir_ / "silent-bus").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  ASSERT_LT(silent.size(), sizeof where.sun_path);
  std::copy(silent.begin(), silent.end(), where.sun_path);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + silent).c_str(), 1);
  EXPECT_EQ(platform_portal_dark(), std::nullopt);
  ::close(listener);
  // No bus at all.
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(platform_portal_dark(), std::nullopt);
  EXPECT_EQ(platform_system_dark(), std::nullopt);
}

TEST_F(SystemTheme, GtkThemeAndTheOptionComeFirst) {
  start_portal("2");
  ::setenv("GTK_THEME", "Adwaita:dark", 1);
  EXPECT_EQ(platform_system_dark(), true);
  ::unsetenv("GTK_THEME");
  EXPECT_EQ(platform_system_dark(), false);
  EXPECT_TRUE(app_start_dark("dark", platform_system_dark()));
  EXPECT_FALSE(app_start_dark("Dark", platform_system_dark()));
}

TEST_F(SystemTheme, GSettingsIsAskedWhenThePortalSaysNothing) {
  // The user's settings in GSettings' key-file store; the schema is the
  // desktop's own, when it is installed.
  const fs::path schemas = "/usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml";
  if (!fs::exists(schemas)) GTEST_SKIP() << "no org.gnome.desktop.interface schema";
  fs::create_directories(dir_ / "config/glib-2.0/settings");
  std::ofstream(dir_ / "config/glib-2.0/settings/keyfile")
      << "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n";
  start_portal("0");
  EXPECT_EQ(platform_system_dark(), std::nullopt);  // not asked: no store of the user's
  ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
  EXPECT_EQ(platform_gsettings_dark(), true);
  EXPECT_EQ(platform_system_dark(), true);
  ::unsetenv("GSETTINGS_BACKEND");
}

}}  // namespace
}  // namespace qd::desktop
