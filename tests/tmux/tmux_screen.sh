#!/bin/sh
# Drives the program on a real terminal for end-to-end checks: tmux gives
# it an 80 by 25 pane on a private server, keys are sent as typed, and the
# pane is read back as text (with colours when asked).
#
#   tmux_screen.sh start NAME DIR PROGRAM [ARG...]   run PROGRAM in DIR
#   tmux_screen.sh start-sized NAME COLUMNS ROWS DIR PROGRAM [ARG...]
#                                                    the same in a pane of that size
#   tmux_screen.sh shell NAME DIR                    an interactive shell with job control
#   tmux_screen.sh resize NAME COLUMNS ROWS          resize the pane (SIGWINCH)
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
  start | start-sized)
    columns=80
    rows=25
    if [ "$command" = start-sized ]; then
      columns=$1
      rows=$2
      shift 2
    fi
    dir=$1
    shift
    # No status line, so the pane has all its rows; the program starts once
    # the pane has its final size, as a detached pane is resized after birth.
    $tmux start-server \; set-option -g status off \; \
      new-session -d -s "$name" -x "$columns" -y "$rows" -c "$dir" \
      sh -c 'size=$1; shift
             until [ "$(stty size)" = "$size" ]; do sleep 0.05; done
             "$@"; tmux set-option -p @status "$?"; exec sleep 86400' \
      sh "$rows $columns" "$@"
    ;;
  shell)
    # bash, for its job control: Ctrl-Z stops the job, fg goes on with it.
    $tmux start-server \; set-option -g status off \; \
      new-session -d -s "$name" -x 80 -y 25 -c "$1" \
      env PS1='$ ' bash --norc --noprofile -i
    ;;
  resize) $tmux resize-window -t "$name" -x "$1" -y "$2" ;;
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
