// platform_theme.cpp: the desktop's light or dark setting, through GIO: the
// XDG settings portal on the session bus, then GSettings.
#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/platform.h"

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
  // Connecting and asking both run on a main context of this call's own, so
  // that one deadline bounds the whole: a bus that accepts the connection
  // but never authenticates costs no more than a portal that never answers.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GObjectPtr<GCancellable> cancel(g_cancellable_new());
  const gint64 deadline = g_get_monotonic_time() + gint64(std::max(timeout_ms, 0)) * 1000;
  GSource* timer = g_timeout_source_new(guint(std::max(timeout_ms, 0)));
  g_source_set_callback(
      timer, [](gpointer c) { g_cancellable_cancel(static_cast<GCancellable*>(c)); return G_SOURCE_REMOVE; },
      cancel.get(), nullptr);
  g_source_attach(timer, context);

  struct Pending {
    GDBusConnection* bus = nullptr;
    GVariant* reply = nullptr;
    bool done = false;
  } pending;
  auto wait = [&] {
    while (!pending.done) g_main_context_iteration(context, TRUE);
    pending.done = false;
  };
  g_dbus_connection_new_for_address(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancel.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* p = static_cast<Pending*>(data);
        p->bus = g_dbus_connection_new_for_address_finish(result, nullptr);
        p->done = true;
      },
      &pending);
  wait();
  if (pending.bus != nullptr) {
    // The connection must not end the process when the bus goes away.
    g_dbus_connection_set_exit_on_close(pending.bus, FALSE);
    const gint64 left_ms = (deadline - g_get_monotonic_time()) / 1000;
    g_dbus_connection_call(
        pending.bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read",
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, int(std::max<gint64>(left_ms, 1)), cancel.get(),
        [](GObject* bus, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Pending*>(data);
          p->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
          p->done = true;
        },
        &pending);
    wait();
    g_dbus_connection_close(pending.bus, nullptr, nullptr, nullptr);
    g_object_unref(pending.bus);
  }
  g_source_destroy(timer);
  g_source_unref(timer);
  // Whatever the connection still has to finish runs here, not later on a
  // context that is gone.
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);

  if (pending.reply == nullptr) return std::nullopt;
  VariantPtr value(unwrap(g_variant_get_child_value(pending.reply, 0)));
  g_variant_unref(pending.reply);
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
