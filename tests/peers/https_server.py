"""HTTPS file server for download tests: serves DIR/www on 127.0.0.1, port written to DIR/port.

Besides the files it answers these paths:
  /status/<code>           that HTTP status with a short body
  /empty                   200 with an empty body
  /truncated/<n>           200 announcing n bytes, sending half of them, then closing
  /slow/<n>                200 announcing n bytes, sending 1024, then nothing for 60 s
  /redirect/https/<path>   302 to https://<this host>/<path>
  /redirect/http/<path>    302 to http://<this host>/<path>
  /redirect/loop/<k>       302 to /redirect/loop/<k+1>, without end
"""
import functools, http.server, os, ssl, sys, time

directory, cert, key, port = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
www = os.path.join(directory, "www")
os.makedirs(www, exist_ok=True)


class Handler(http.server.SimpleHTTPRequestHandler):
    def answer(self, code, body=b"", length=None, location=None):
        self.send_response(code)
        if location:
            self.send_header("Location", location)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        parts = self.path.split("/")
        head = parts[1] if len(parts) > 1 else ""
        host = "127.0.0.1:%d" % port
        try:
            if head == "status":
                code = int(parts[2])
                return self.answer(code, b"status %d\n" % code)
            if head == "empty":
                return self.answer(200)
            if head == "truncated":
                n = int(parts[2])
                self.answer(200, b"t" * (n // 2), length=n)
                self.close_connection = True
                return
            if head == "slow":
                n = int(parts[2])
                self.answer(200, b"s" * 1024, length=n)
                time.sleep(60)
                self.close_connection = True
                return
            if head == "redirect":
                kind, rest = parts[2], "/".join(parts[3:])
                if kind == "loop":
                    return self.answer(302, location="/redirect/loop/%d" % (int(rest or 0) + 1))
                scheme = "https" if kind == "https" else "http"
                return self.answer(302, location="%s://%s/%s" % (scheme, host, rest))
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            return
        return super().do_GET()

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def finish_request(self, request, client_address):
        # The TLS handshake runs on the request's own thread, not on the accepting one: a slow or
        # silent client holds up no other.
        request.settimeout(30)
        try:
            tls = ctx.wrap_socket(request, server_side=True)
        except OSError:
            return
        tls.settimeout(None)
        try:
            super().finish_request(tls, client_address)
        finally:
            self.shutdown_request(tls)


ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
httpd = Server(("127.0.0.1", port), functools.partial(Handler, directory=www))
with open(os.path.join(directory, "port.tmp"), "w") as f:
    f.write("%d\n" % port)
os.rename(os.path.join(directory, "port.tmp"), os.path.join(directory, "port"))
httpd.serve_forever()
