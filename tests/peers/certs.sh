#!/usr/bin/env bash
# Throwaway CA and server certificate for 127.0.0.1/localhost, plus a second CA nobody trusts,
# and a certificate of the trusted CA for a name that is not the peers' (wrong.invalid).
set -euo pipefail
dir=$1
mkdir -p "$dir"; cd "$dir"
wrongname() {
  openssl req -newkey rsa:2048 -nodes -subj "/CN=wrong.invalid" \
    -keyout wrongname-key.pem -out wrongname.csr 2>/dev/null
  printf 'subjectAltName=DNS:wrong.invalid\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > wrongname.cnf
  openssl x509 -req -in wrongname.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 3650 \
    -extfile wrongname.cnf -out wrongname.pem 2>/dev/null
  chmod 644 ./wrongname*.pem
}
if [ -s server.pem ] && [ -s other-ca.pem ]; then
  [ -s wrongname.pem ] || wrongname
  exit 0
fi
mkca() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$2" \
    -keyout "$1-key.pem" -out "$1.pem" 2>/dev/null
}
mkca ca "Racesheet Test CA"
mkca other-ca "Untrusted Test CA"
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
  -keyout server-key.pem -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' > ext.cnf
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 3650 \
  -extfile ext.cnf -out server.pem 2>/dev/null
chmod 644 ./*.pem
wrongname
