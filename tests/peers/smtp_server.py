"""SMTP peer for tests: plain, STARTTLS and implicit-TLS listeners with AUTH LOGIN/PLAIN.

Every message is stored as DIR/messages/<n>.eml and DIR/messages/<n>.json (envelope).
Recipients whose local part starts with "reject" are refused with 550 ("rejectlines": a reply
of two lines); a message to a local
part starting with "stall" is taken but never answered after its data.
Two more listeners: "silent" accepts connections and never says a word; "wrongname" speaks
implicit TLS with a certificate of the trusted CA for another host name.
Ports are written to DIR/ports as "plain starttls tls silent wrongname".
"""
import asyncio, json, os, signal, socket, ssl, sys, threading, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

directory, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
cert, key = sys.argv[4], sys.argv[5]
ports = [int(p) for p in sys.argv[6:11]]
wrong_cert, wrong_key = sys.argv[11], sys.argv[12]
msgdir = os.path.join(directory, "messages")
os.makedirs(msgdir, exist_ok=True)
lock = threading.Lock()
counter = [0]


class Handler:
    def __init__(self, listener):
        self.listener = listener

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("rejectlines"):
            return "550-5.1.1 <%s>: Recipient address rejected\r\n550 5.1.1 Try another one" % address
        if address.lower().startswith("reject"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(r.lower().startswith("stall") for r in envelope.rcpt_tos):
            await asyncio.sleep(3600)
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
wrong_ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
wrong_ctx.load_cert_chain(wrong_cert, wrong_key)
common = dict(hostname="127.0.0.1", authenticator=authenticator, decode_data=False,
              server_hostname="peer.test", ident="Racesheet test peer")
controllers = [
    Controller(Handler("plain"), port=ports[0], auth_require_tls=False, **common),
    Controller(Handler("starttls"), port=ports[1], tls_context=ctx, require_starttls=True, **common),
    Controller(Handler("tls"), port=ports[2], ssl_context=ctx, auth_require_tls=False, **common),
    Controller(Handler("wrongname"), port=ports[4], ssl_context=wrong_ctx, auth_require_tls=False, **common),
]
for c in controllers:
    c.start()

silent = socket.socket()
silent.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
silent.bind(("127.0.0.1", ports[3]))
silent.listen(16)
held = []


def hold():
    while True:
        try:
            conn, _ = silent.accept()
        except OSError:
            return
        held.append(conn)


threading.Thread(target=hold, daemon=True).start()
with open(os.path.join(directory, "ports.tmp"), "w") as f:
    f.write("%d %d %d %d %d\n" % tuple(ports))
os.rename(os.path.join(directory, "ports.tmp"), os.path.join(directory, "ports"))
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *a: stop.set())
signal.signal(signal.SIGINT, lambda *a: stop.set())
while not stop.is_set():
    time.sleep(0.2)
silent.close()
for conn in held:
    conn.close()
for c in controllers:
    c.stop()
