# Shared helpers of the peer scripts.
PY=/usr/bin/python3; [ -x "$PY" ] || PY=python3
free_port() {
  "$PY" -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])'
}
wait_for_file() { # file seconds
  local i=0
  while [ ! -s "$1" ]; do
    i=$((i+1)); [ $i -gt $(( $2 * 10 )) ] && return 1
    sleep 0.1
  done
}
stop_pid_file() {
  if [ -s "$1" ]; then
    local pid; pid=$(cat "$1")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$1"
  fi
}
