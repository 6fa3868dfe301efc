#!/usr/bin/env bash
# start|stop smtp|https DIR: runs the python peer in the background on free ports.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
cmd=$1; kind=$2; dir=$3
case "$cmd" in
start)
  stop_pid_file "$dir/pid"
  rm -rf "$dir"; mkdir -p "$dir"
  certs="$(dirname "$dir")/certs"
  bash "$here/certs.sh" "$certs"
  case "$kind" in
  smtp)
    "$PY" -c 'import aiosmtpd' 2>/dev/null || { echo "python3-aiosmtpd missing (scripts/install-deps)" >&2; exit 1; }
    echo "rs_mailer" > "$dir/user"; echo "rs_mail_pw" > "$dir/password"
    setsid "$PY" "$here/smtp_server.py" "$dir" rs_mailer rs_mail_pw "$certs/server.pem" "$certs/server-key.pem" \
      "$(free_port)" "$(free_port)" "$(free_port)" "$(free_port)" "$(free_port)" \
      "$certs/wrongname.pem" "$certs/wrongname-key.pem" < /dev/null > "$dir/server.log" 2>&1 &
    echo $! > "$dir/pid"
    wait_for_file "$dir/ports" 30 || { echo "SMTP peer did not start:" >&2; cat "$dir/server.log" >&2; exit 1; }
    echo "SMTP on $(cat "$dir/ports")";;
  https)
    setsid "$PY" "$here/https_server.py" "$dir" "$certs/server.pem" "$certs/server-key.pem" "$(free_port)" \
      < /dev/null > "$dir/server.log" 2>&1 &
    echo $! > "$dir/pid"
    wait_for_file "$dir/port" 30 || { echo "HTTPS peer did not start:" >&2; cat "$dir/server.log" >&2; exit 1; }
    echo "HTTPS on $(cat "$dir/port")";;
  esac;;
stop) stop_pid_file "$dir/pid";;
esac
