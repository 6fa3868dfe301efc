#!/usr/bin/env bash
# Throwaway CA and server certificate for 127.0.0.1/localhost, plus a second CA nobody trusts,
# and server certificates that a client must refuse: one of the trusted CA for a name that is not
# the peers' (wrong.invalid), an expired one, one not valid yet, and a self-signed one.
set -euo pipefail
dir=$1
mkdir -p "$dir"; cd "$dir"
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' > ext.cnf
mkca() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$2" \
    -keyout "$1-key.pem" -out "$1.pem" 2>/dev/null
}
request() { # name common-name
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$2" -keyout "$1-key.pem" -out "$1.csr" 2>/dev/null
}
wrongname() {
  request wrongname wrong.invalid
  printf 'subjectAltName=DNS:wrong.invalid\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > wrongname.cnf
  openssl x509 -req -in wrongname.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 3650 \
    -extfile wrongname.cnf -out wrongname.pem 2>/dev/null
}
# A certificate of the trusted CA for the peers' names, valid only between two dates (UTC).
dated() { # name start end
  request "$1" localhost
  mkdir -p ca-db
  [ -e ca-db/index.txt ] || : > ca-db/index.txt
  [ -s ca-db/serial ] || echo 1000 > ca-db/serial
  printf '[ca]\ndefault_ca=d\n[d]\ndatabase=ca-db/index.txt\nnew_certs_dir=ca-db\nserial=ca-db/serial\ndefault_md=sha256\npolicy=p\nunique_subject=no\n[p]\ncommonName=supplied\n' > ca-db/ca.cnf
  openssl ca -batch -config ca-db/ca.cnf -cert ca.pem -keyfile ca-key.pem -startdate "$2" -enddate "$3" \
    -extfile ext.cnf -notext -in "$1.csr" -out "$1.pem" > /dev/null 2>&1
}
if [ ! -s server.pem ] || [ ! -s other-ca.pem ]; then
  rm -rf ca-db wrongname.pem expired.pem notyet.pem selfsigned.pem
  mkca ca "Racesheet Test CA"
  mkca other-ca "Untrusted Test CA"
  request server localhost
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 3650 \
    -extfile ext.cnf -out server.pem 2>/dev/null
fi
[ -s wrongname.pem ] || wrongname
[ -s expired.pem ] || dated expired 20200101000000Z 20210101000000Z
[ -s notyet.pem ] || dated notyet 20990101000000Z 21000101000000Z
if [ ! -s selfsigned.pem ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=localhost" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -keyout selfsigned-key.pem -out selfsigned.pem 2>/dev/null
fi
chmod 644 ./*.pem
