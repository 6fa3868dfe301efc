#!/usr/bin/env bash
# start|stop a throwaway MariaDB on 127.0.0.1 with TLS. State in DIR:
#   port, socket, ca.pem (via ../certs), admin account "rs_admin"/"rs_admin_pw" (TLS required).
# Options after DIR: --no-tls starts it without TLS; --own-cert serves a copy of the server
# certificate from DIR/tls, which a test may replace (then FLUSH SSL as root over the socket).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
cmd=$1; dir=$2; shift 2
tls=1; owncert=0
for a in "$@"; do
  [ "$a" = "--no-tls" ] && tls=0
  [ "$a" = "--own-cert" ] && owncert=1
done
me=$(id -un)
case "$cmd" in
start)
  stop_pid_file "$dir/pid"
  rm -rf "$dir"; mkdir -p "$dir"
  certs="$(dirname "$dir")/certs"
  bash "$here/certs.sh" "$certs"
  for b in mariadb-install-db mariadbd; do
    command -v $b >/dev/null || [ -x /usr/sbin/$b ] || { echo "MariaDB server missing: install mariadb-server (scripts/install-deps)" >&2; exit 1; }
  done
  PATH=$PATH:/usr/sbin
  # Each instance has its own temporary folder: bootstraps running side by side clash in /tmp.
  mkdir -p "$dir/tmp"
  installed=0
  for attempt in 1 2 3; do
    rm -rf "$dir/data"
    if mariadb-install-db --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --user="$me" \
      --auth-root-authentication-method=socket --auth-root-socket-user="$me" \
      --skip-test-db > "$dir/install.log" 2>&1; then
      installed=1; break
    fi
  done
  [ $installed = 1 ] || { cat "$dir/install.log" >&2; exit 1; }
  served="$certs"
  if [ $owncert = 1 ]; then
    served="$dir/tls"; mkdir -p "$served"
    cp "$certs/server.pem" "$certs/server-key.pem" "$served/"
  fi
  ssl=()
  [ $tls = 1 ] && ssl=(--ssl-ca="$certs/ca.pem" --ssl-cert="$served/server.pem" --ssl-key="$served/server-key.pem")
  # A free port can be taken by another peer between the probe and the bind: try again on another.
  started=0
  for attempt in 1 2 3; do
    port=$(free_port)
    setsid mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --user="$me" --port="$port" \
      --bind-address=127.0.0.1 --socket="$dir/mysqld.sock" --pid-file="$dir/pid" \
      --log-error="$dir/error.log" --skip-log-bin --innodb-buffer-pool-size=32M \
      --innodb-log-file-size=16M --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
      "${ssl[@]}" < /dev/null > /dev/null 2>&1 &
    child=$!
    for i in $(seq 1 600); do
      if mariadb --no-defaults --socket="$dir/mysqld.sock" -u root -e 'select 1' >/dev/null 2>&1; then
        started=1; break
      fi
      kill -0 "$child" 2>/dev/null || break
      sleep 0.1
    done
    [ $started = 1 ] && break
    kill "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  done
  [ $started = 1 ] || { echo "MariaDB did not start:" >&2; tail -20 "$dir/error.log" >&2; exit 1; }
  req=""; [ $tls = 1 ] && req="REQUIRE SSL"
  mariadb --no-defaults --socket="$dir/mysqld.sock" -u root <<SQL
CREATE USER 'rs_admin'@'%' IDENTIFIED BY 'rs_admin_pw' $req;
GRANT ALL PRIVILEGES ON *.* TO 'rs_admin'@'%' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
  echo "$port" > "$dir/port.tmp"; mv "$dir/port.tmp" "$dir/port"
  echo "$dir/mysqld.sock" > "$dir/socket"
  echo "MariaDB on 127.0.0.1:$port (tls=$tls)"
  ;;
stop)
  stop_pid_file "$dir/pid"
  ;;
*) echo "usage: $0 start|stop DIR [--no-tls|--own-cert]" >&2; exit 2;;
esac
