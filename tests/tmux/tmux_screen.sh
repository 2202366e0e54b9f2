#!/bin/sh
# Drives the program on a real terminal for end-to-end checks: tmux gives
# it an 80 by 25 pane on a private server, keys are sent as typed, and the
# pane is read back as text (with colours when asked).
#
#   tmux_screen.sh start NAME DIR PROGRAM [ARG...]   run PROGRAM in DIR
#   tmux_screen.sh keys NAME TEXT                    type TEXT literally
#   tmux_screen.sh enter NAME                        press Enter
#   tmux_screen.sh capture NAME [-e]                 print the pane (-e: with colours)
#   tmux_screen.sh status NAME                       exit code once the program ended, else "running"
#   tmux_screen.sh stop NAME                         end the session and its server
#
# The pane stays as the program left it after it ends: the wrapper keeps
# it open and notes the exit code in a pane option, instead of tmux's
# remain-on-exit, whose notice would scroll the screen.
set -eu

command=$1
name=$2
shift 2
tmux="tmux -L tolvane-$name -f /dev/null"

case $command in
  start)
    dir=$1
    shift
    # No status line, so the pane has all 25 rows; the program starts once
    # the pane has its final size, as a detached pane is resized after birth.
    $tmux start-server \; set-option -g status off \; \
      new-session -d -s "$name" -x 80 -y 25 -c "$dir" \
      sh -c 'until [ "$(stty size)" = "25 80" ]; do sleep 0.05; done
             "$@"; tmux set-option -p @status "$?"; exec sleep 86400' sh "$@"
    ;;
  keys) $tmux send-keys -t "$name" -l "$1" ;;
  enter) $tmux send-keys -t "$name" Enter ;;
  capture) $tmux capture-pane -t "$name" -p "$@" ;;
  status)
    status=$($tmux display-message -t "$name" -p '#{@status}')
    echo "${status:-running}"
    ;;
  stop) $tmux kill-server 2>/dev/null || true ;;
  *) echo "unknown command $command" >&2; exit 2 ;;
esac
