"""SMTP peer for tests: plain, STARTTLS and implicit-TLS listeners with AUTH LOGIN/PLAIN.

Every message is stored as DIR/messages/<n>.eml and DIR/messages/<n>.json (envelope).
Ports are written to DIR/ports as "plain starttls tls".
"""
import json, os, signal, ssl, sys, threading, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

directory, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
cert, key = sys.argv[4], sys.argv[5]
ports = [int(p) for p in sys.argv[6:9]]
msgdir = os.path.join(directory, "messages")
os.makedirs(msgdir, exist_ok=True)
lock = threading.Lock()
counter = [0]


class Handler:
    def __init__(self, listener):
        self.listener = listener

    async def handle_DATA(self, server, session, envelope):
        with lock:
            counter[0] += 1
            n = counter[0]
        base = os.path.join(msgdir, "%04d" % n)
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "auth": session.authenticated, "listener": self.listener}, f)
        os.rename(base + ".eml.tmp", base + ".eml")
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and \
        auth_data.login.decode() == user and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False)


ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
common = dict(hostname="127.0.0.1", authenticator=authenticator, decode_data=False)
controllers = [
    Controller(Handler("plain"), port=ports[0], auth_require_tls=False, **common),
    Controller(Handler("starttls"), port=ports[1], tls_context=ctx, require_starttls=True, **common),
    Controller(Handler("tls"), port=ports[2], ssl_context=ctx, auth_require_tls=False, **common),
]
for c in controllers:
    c.start()
with open(os.path.join(directory, "ports.tmp"), "w") as f:
    f.write("%d %d %d\n" % tuple(ports))
os.rename(os.path.join(directory, "ports.tmp"), os.path.join(directory, "ports"))
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *a: stop.set())
signal.signal(signal.SIGINT, lambda *a: stop.set())
while not stop.is_set():
    time.sleep(0.2)
for c in controllers:
    c.stop()
