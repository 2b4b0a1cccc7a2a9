#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's Settings interface, for the theme
test: on the session bus it owns org.freedesktop.portal.Desktop and answers
Read("org.freedesktop.appearance", "color-scheme") with the scheme it was
started with, wrapped in two variants as the portal does. With "silent" it
takes the call and never answers. It prints "ready" once it owns the name,
and ends when its standard input closes.

Usage: stand_in_portal.py 0|1|2|silent
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"


class Settings(dbus.service.Object):
    def __init__(self, bus, answer):
        super().__init__(bus, PATH)
        self.answer = answer
        self.pending = []  # unanswered calls stay open

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Read(self, namespace, key, reply, error):
        if self.answer == "silent":
            self.pending.append(reply)
            return
        if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
            error(dbus.exceptions.DBusException("no such setting",
                                                name="org.freedesktop.portal.Error.NotFound"))
            return
        reply(dbus.UInt32(int(self.answer), variant_level=2))


def main():
    answer = sys.argv[1]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    portal = Settings(bus, answer)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, lambda *_: loop.quit())
    print("ready", flush=True)
    loop.run()
    del name, portal


if __name__ == "__main__":
    main()
