"""HTTPS file server for download tests: serves DIR/www on 127.0.0.1, port written to DIR/port."""
import functools, http.server, os, ssl, sys

directory, cert, key, port = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
www = os.path.join(directory, "www")
os.makedirs(www, exist_ok=True)
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=www)
httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
with open(os.path.join(directory, "port.tmp"), "w") as f:
    f.write("%d\n" % port)
os.rename(os.path.join(directory, "port.tmp"), os.path.join(directory, "port"))
httpd.serve_forever()
