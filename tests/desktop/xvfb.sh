# Sourced by the window scripts: starts Xvfb on a display it chooses itself.
#
# xvfb_start <work-dir> [WIDTHxHEIGHT]: a screen of that size (1600x1000 when
# not given); sets xvfb_pid and exports DISPLAY; returns 1, with Xvfb's log
# on standard output, when no display came up within 30 s.
#
# -displayfd: Xvfb picks a free display and writes its number once it serves,
# so two runs never race for one number and nobody polls for a socket.
# -noreset: otherwise Xvfb re-initialises whenever its last client (an xdotool
# poll, say) disconnects, and a program that connects during such a reset has
# its connection dropped and cannot open its window.
xvfb_start() {
  local work=$1 screen=${2:-1600x1000} fd
  rm -f "$work/displayfd"
  mkfifo "$work/displayfd"
  exec {fd}<>"$work/displayfd"
  Xvfb -displayfd "$fd" -noreset -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local display=""
  read -r -t 30 -u "$fd" display
  exec {fd}<&-
  if [[ -z $display ]]; then cat "$work/xvfb.log"; return 1; fi
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY GTK_THEME
}
