// platform_theme.cpp: the desktop's light or dark setting, through GIO: the
// XDG settings portal on the session bus, then GSettings.
#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform.h"

namespace qd::desktop {

namespace {

template <class T>
struct GObjectFree {
  void operator()(T* p) const { g_object_unref(p); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectFree<T>>;

struct VariantFree {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantFree>;

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

std::string env_text(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The session bus's address without GIO's last resort, autolaunching a bus
// through X11, which would start a daemon and write files.
std::string session_bus_address() {
  std::string address = env_text("DBUS_SESSION_BUS_ADDRESS");
  if (!address.empty()) return address;
  const std::string runtime = env_text("XDG_RUNTIME_DIR");
  if (!runtime.empty() && exists(runtime + "/bus")) return "unix:path=" + runtime + "/bus";
  return "";
}

// The portal wraps its answer in one or two variants, by version.
GVariant* unwrap(GVariant* v) {
  while (v != nullptr && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  return v;
}

}  // namespace

std::optional<bool> platform_portal_dark(int timeout_ms) {
  const std::string address = session_bus_address();
  if (address.empty()) return std::nullopt;
  GError* raw_error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (!bus) return std::nullopt;
  // The connection must not end the process when the bus goes away.
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  raw_error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.Settings", "Read",
      g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms, nullptr, &raw_error);
  error.reset(raw_error);
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  if (reply == nullptr) return std::nullopt;
  VariantPtr value(unwrap(g_variant_get_child_value(reply, 0)));
  g_variant_unref(reply);
  if (!value) return std::nullopt;
  guint32 scheme = 0;
  if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) {
    scheme = g_variant_get_uint32(value.get());
  } else if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT32)) {
    scheme = static_cast<guint32>(g_variant_get_int32(value.get()));
  } else {
    return std::nullopt;
  }
  if (scheme == 1) return true;
  if (scheme == 2) return false;
  return std::nullopt;
}

std::optional<bool> platform_gsettings_dark() {
  // dconf, GSettings' usual store, creates files in the runtime directory
  // when first opened; only a user who has a settings database is asked.
  if (env_text("GSETTINGS_BACKEND").empty()) {
    std::string config = env_text("XDG_CONFIG_HOME");
    if (config.empty()) config = env_text("HOME").empty() ? "" : env_text("HOME") + "/.config";
    if (config.empty() || !exists(config + "/dconf/user")) return std::nullopt;
  }
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return std::nullopt;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (schema == nullptr) return std::nullopt;
  std::optional<bool> dark;
  if (g_settings_schema_has_key(schema, "color-scheme")) {
    GObjectPtr<GSettings> settings(g_settings_new_full(schema, nullptr, nullptr));
    gchar* scheme = g_settings_get_string(settings.get(), "color-scheme");
    const std::string text = scheme != nullptr ? scheme : "";
    g_free(scheme);
    if (text == "prefer-dark") dark = true;
    if (text == "prefer-light" || text == "default") dark = false;
  }
  g_settings_schema_unref(schema);
  return dark;
}

}  // namespace qd::desktop
