#!/usr/bin/env python3
"""A game server for the tests: HTTPS on 127.0.0.1, HTTP/1.1 with keep-alive, JSON and
multipart requests, and the "200 + result" convention of the game server (every handled call
answers status 200 with a JSON object whose integer "result" says how it went).

Built-in paths:
  /echo            200 with what arrived: method, path, header lines, body length and sha256,
                   multipart fields in order and file parts (name, file name, type, size, sha256)
  /status/N        status N with a short text body
  /bytes/N         200 with N bytes
  /api/GameSession/register  {"UserName", "Password", "Email", ...}: result 0, or 13 with a
                   "message" for a taken or empty name
  /api/GameSession/login     {"UserName", "Password", "AltAuth"?, "Version", ...}: 18 for an
                   unknown user or a wrong password; else a new "sessionID" with result 0 (12 when
                   the version is not known), "users", "versionChecks" and the user's "challenges"
                   (those naming the user, and every pre-game one)
  /api/GameSession/logout    {"SessionID"}: ends the session (13 for an unknown one)
Paths seeded with /_test/seed answer what was seeded; any other path gives 404.

The control path "_test/" (POST a JSON object, GET for counters):
  /_test/reset     forget the seeded replies, the faults and the counters
  /_test/seed      {"replies": {"/path": {"status": 200, "body": "text"} or {"json": value}}}
  /_test/game      {"users": [{"userName", "password", "displayName"?}], "challenges": [...],
                   "versions": ["1.0.0"], "versionChecks": [{"version", "checksum"}]}: adds users,
                   challenges (replacing those of the same id), known versions and checks
  /_test/counters  {"connections": n, "requests": {"/path": n}}: connections that carried a
                   request other than a control one, and the requests per path
  /_test/fault     {"path": "/p", "count": n, and any of: "status": s, "body": "empty" |
                   "garbage" | text, "delay": seconds, "drop": true, "redirect": "url"
                   (with "redirectStatus": s, 302 by default), "headerBytes": n (a filler
                   header of n bytes), "bodyBytes": n (a body of n bytes, streamed; -1: one
                   that never ends), "trickle": seconds (a 4096-byte body, one byte each
                   time the seconds pass)}: the next n requests
                   of the path get the fault; with "prefix": true every path under "/p" counts,
                   with "every": n every n-th request gets it until the next reset

More calls live in the modules "calls_*.py" beside this file, each documenting its own paths;
every such module is loaded at start and may define:
  GAME_CALLS  {"/api/...": fn(state, request) -> reply object}: JSON POST calls, as the built-in ones
  PATH_CALLS  [("/api/prefix/", fn(state, method, rest, body) -> (status, body))]: any method,
              "rest" is the path after the prefix; a dict or list body is sent as JSON, bytes
              as application/octet-stream, text as text/plain
  CONTROL     {"/_test/name": fn(state, request) -> reply object}: more control paths
  reset(state)  sets the module's own fields of the shared state (called on every reset)
All of them run with the state's lock held.

The server never logs bodies, passwords, session ids or query strings, and keeps only a salted
hash of each password. It stops by itself
after --idle seconds without a request, or when its standard input reaches its end (the
parent's pipe closed) with --parent-pipe.

Certificates: --cert-dir DIR makes, with the openssl command-line tool, a test certificate
authority (DIR/ca.pem) and three certificates when they are not there yet: "trusted" (signed
by the test authority for localhost and 127.0.0.1), "other-ca" (the same names, signed by
another authority) and "other-host" (signed by the test authority for another host name).
The server listens on one port per certificate, all sharing the same state; the port file has
one line "<certificate> <port>" for each, "trusted" first.
"""

import argparse
import hashlib
import hmac
import secrets
import http.server
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import email.parser
import email.policy
import glob
import importlib.util

# The call modules beside this script, in name order.
EXTENSIONS = []
for _path in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "calls_*.py"))):
    _spec = importlib.util.spec_from_file_location(os.path.basename(_path)[:-3], _path)
    _module = importlib.util.module_from_spec(_spec)
    _spec.loader.exec_module(_module)
    EXTENSIONS.append(_module)

CERTIFICATES = ("trusted", "other-ca", "other-host")

CA_CONFIG = """[req]
distinguished_name = dn
prompt = no
x509_extensions = ca
[dn]
CN = {name}
[ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
"""

LEAF_EXTENSIONS = """basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = {names}
"""


def openssl(args, cwd):
    subprocess.run(["openssl"] + args, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def make_authority(cert_dir, stem, name):
    with open(os.path.join(cert_dir, stem + ".cnf"), "w") as config:
        config.write(CA_CONFIG.format(name=name))
    openssl(["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", stem + ".key", "-out", stem + ".pem", "-days", "30", "-config", stem + ".cnf"],
            cert_dir)


def make_leaf(cert_dir, stem, authority, names):
    with open(os.path.join(cert_dir, stem + ".ext"), "w") as extensions:
        extensions.write(LEAF_EXTENSIONS.format(names=names))
    openssl(["req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", stem + ".key", "-out", stem + ".csr", "-subj", "/CN=tessel test server"], cert_dir)
    openssl(["x509", "-req", "-in", stem + ".csr", "-CA", authority + ".pem", "-CAkey", authority + ".key",
             "-set_serial", str(int.from_bytes(os.urandom(8), "big")), "-days", "30",
             "-extfile", stem + ".ext", "-out", stem + ".pem"], cert_dir)


def make_certificates(cert_dir):
    """Makes what is missing; the last file written is the test authority's, so a folder with
    ca.pem is complete."""
    if os.path.exists(os.path.join(cert_dir, "ca.pem")):
        return
    os.makedirs(cert_dir, exist_ok=True)
    make_authority(cert_dir, "ca-pending", "tessel test CA")
    make_authority(cert_dir, "other-authority", "another CA")
    make_leaf(cert_dir, "trusted", "ca-pending", "DNS:localhost,IP:127.0.0.1")
    make_leaf(cert_dir, "other-host", "ca-pending", "DNS:elsewhere.invalid")
    make_leaf(cert_dir, "other-ca", "other-authority", "DNS:localhost,IP:127.0.0.1")
    for stem in ("key", "cnf"):
        os.replace(os.path.join(cert_dir, "ca-pending." + stem), os.path.join(cert_dir, "ca." + stem))
    os.replace(os.path.join(cert_dir, "ca-pending.pem"), os.path.join(cert_dir, "ca.pem"))


def password_hash(salt, password):
    return hashlib.pbkdf2_hmac("sha256", password.encode(), salt, 1000)


class State:
    """What the control path changes; shared by the connection threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.last_activity = time.monotonic()
        self.reset()

    def reset(self):
        self.replies = {}
        self.faults = {}
        self.connections = 0
        self.requests = {}
        # user name -> {"salt", "hash", "displayName"}; session id -> user name
        self.users = {}
        self.sessions = {}
        self.challenges = []
        self.versions = set()
        self.version_checks = []
        for module in EXTENSIONS:
            if hasattr(module, "reset"):
                module.reset(self)

    def add_user(self, name, password, display_name=None):
        salt = os.urandom(16)
        self.users[name] = {"salt": salt, "hash": password_hash(salt, password),
                            "displayName": display_name or name}

    def take_fault(self, path):
        with self.lock:
            key = path if path in self.faults else None
            if key is None:
                for target, fault in sorted(self.faults.items()):
                    if fault.get("prefix") and path.startswith(target):
                        key = target
                        break
            fault = self.faults.get(key) if key is not None else None
            if not fault:
                return None
            every = int(fault.get("every", 0))
            if every > 0:
                fault["seen"] = fault.get("seen", 0) + 1
                return fault if fault["seen"] % every == 0 else None
            fault["count"] -= 1
            if fault["count"] <= 0:
                del self.faults[key]
            return fault


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "tessel-test-server"
    sys_version = ""
    # An idle kept-alive connection is closed after this long.
    timeout = 30

    def setup(self):
        super().setup()
        self.counted = False
        # The handshake runs here, in the connection's thread, so a slow client holds no one up.
        try:
            self.request.do_handshake()
            self.handshaken = True
        except (ssl.SSLError, OSError):
            self.handshaken = False
            self.close_connection = True

    def handle(self):
        if self.handshaken:
            super().handle()

    def log_message(self, format, *args):
        pass

    def log_request(self, code="-", size="-"):
        if self.server.verbose:
            path = self.path.split("?", 1)[0]
            sys.stderr.write("%s %s %s\n" % (self.command, path, code))

    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def do_PUT(self):
        self.answer()

    def do_DELETE(self):
        self.answer()

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";", 1)[0], 16)
                if size == 0:
                    self.rfile.readline()
                    break
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
            return b"".join(chunks)
        return self.rfile.read(length) if length > 0 else b""

    def reply(self, status, body=b"", content_type="application/json", extra=()):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def stream(self, size, pause):
        """A 200 reply of size bytes (endless when negative), written until the client leaves."""
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        if size >= 0:
            self.send_header("Content-Length", str(size))
        else:
            self.close_connection = True
        self.end_headers()
        block = b" " * (1 if pause else 65536)
        sent = 0
        try:
            while size < 0 or sent < size:
                piece = block if size < 0 else block[: size - sent]
                self.wfile.write(piece)
                self.wfile.flush()
                sent += len(piece)
                if pause:
                    time.sleep(pause)
        except OSError:
            self.close_connection = True

    def reply_json(self, value, status=200):
        self.reply(status, json.dumps(value))

    def answer(self):
        state = self.server.state
        state.last_activity = time.monotonic()
        path = self.path.split("?", 1)[0]
        body = self.read_body()
        if path.startswith("/_test/"):
            self.control(path, body)
            return
        with state.lock:
            state.requests[path] = state.requests.get(path, 0) + 1
            if not self.counted:
                state.connections += 1
                self.counted = True
        fault = state.take_fault(path)
        if fault:
            if fault.get("delay"):
                time.sleep(float(fault["delay"]))
            if fault.get("drop"):
                self.close_connection = True
                try:
                    self.request.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            if fault.get("redirect"):
                status = int(fault.get("redirectStatus", 302))
                self.reply(status, b"", "text/plain", [("Location", fault["redirect"])])
                return
            if "bodyBytes" in fault or "trickle" in fault:
                self.stream(int(fault.get("bodyBytes", 4096)), float(fault.get("trickle", 0)))
                return
            if "status" in fault or "body" in fault or "headerBytes" in fault:
                text = fault.get("body", "")
                data = {"empty": b"", "garbage": b"\x00\xff{not json"}.get(text, text)
                filler = int(fault.get("headerBytes", 0))
                extra = [("X-Filler", "f" * filler)] if filler else []
                self.reply(int(fault.get("status", 200)), data, extra=extra)
                return
        self.route(path, body)

    def route(self, path, body):
        state = self.server.state
        with state.lock:
            seeded = state.replies.get(path)
        if seeded is not None:
            if "json" in seeded:
                self.reply(int(seeded.get("status", 200)), json.dumps(seeded["json"]))
            else:
                self.reply(int(seeded.get("status", 200)), seeded.get("body", ""))
        elif path in GAME_CALLS:
            try:
                request = json.loads(body) if body else None
            except ValueError:
                request = None
            if not isinstance(request, dict):
                self.reply_json({"result": 19, "message": "the body is no JSON object"})
                return
            with state.lock:
                reply = GAME_CALLS[path](state, request)
            self.reply_json(reply)
        elif path == "/echo":
            self.reply_json(self.echo(body))
        elif self.route_extension(path, body):
            pass
        elif path.startswith("/status/") and path[8:].isdigit():
            self.reply(int(path[8:]), "status " + path[8:], "text/plain")
        elif path.startswith("/bytes/") and path[7:].isdigit():
            self.reply(200, b"x" * int(path[7:]), "application/octet-stream")
        else:
            self.reply(404, "no such path", "text/plain")

    def route_extension(self, path, body):
        state = self.server.state
        for prefix, call in PATH_CALLS:
            if path.startswith(prefix):
                with state.lock:
                    status, answer = call(state, self.command, path[len(prefix):], body)
                if isinstance(answer, (dict, list)):
                    self.reply(status, json.dumps(answer))
                elif isinstance(answer, bytes):
                    self.reply(status, answer, "application/octet-stream")
                else:
                    self.reply(status, str(answer), "text/plain")
                return True
        return False

    def echo(self, body):
        headers = [name + ": " + value for name, value in self.headers.items()]
        reply = {
            "result": 0,
            "method": self.command,
            "path": self.path.split("?", 1)[0],
            "headers": headers,
            "contentLength": self.headers.get("Content-Length"),
            "bodyLength": len(body),
            "bodySha256": hashlib.sha256(body).hexdigest(),
            "fields": [],
            "files": [],
        }
        content_type = self.headers.get("Content-Type", "")
        if content_type.startswith("multipart/form-data"):
            message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
                b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
            for part in message.iter_parts():
                name = part.get_param("name", header="content-disposition")
                payload = part.get_payload(decode=True) or b""
                filename = part.get_filename()
                if filename is None:
                    reply["fields"].append([name, payload.decode("utf-8", "replace")])
                else:
                    reply["files"].append({"name": name, "filename": filename,
                                           "contentType": part.get_content_type(), "size": len(payload),
                                           "sha256": hashlib.sha256(payload).hexdigest()})
        return reply

    def control(self, path, body):
        state = self.server.state
        try:
            request = json.loads(body) if body else {}
        except ValueError:
            self.reply_json({"error": "the control body is no JSON"}, 400)
            return
        if path == "/_test/reset":
            with state.lock:
                state.reset()
            self.reply_json({"result": 0})
        elif path == "/_test/seed":
            with state.lock:
                state.replies.update(request.get("replies", {}))
            self.reply_json({"result": 0})
        elif path == "/_test/game":
            with state.lock:
                for user in request.get("users", []):
                    state.add_user(user["userName"], user["password"], user.get("displayName"))
                for challenge in request.get("challenges", []):
                    state.challenges = [c for c in state.challenges
                                        if not isinstance(c, dict) or c.get("id") != challenge.get("id")]
                    state.challenges.append(challenge)
                state.versions.update(request.get("versions", []))
                state.version_checks.extend(request.get("versionChecks", []))
            self.reply_json({"result": 0})
        elif path == "/_test/counters":
            with state.lock:
                self.reply_json({"result": 0, "connections": state.connections, "requests": state.requests})
        elif path == "/_test/fault":
            fault = dict(request)
            target = fault.pop("path", None)
            if not target:
                self.reply_json({"error": "a fault needs a path"}, 400)
                return
            fault["count"] = int(fault.get("count", 1))
            with state.lock:
                state.faults[target] = fault
            self.reply_json({"result": 0})
        elif path in CONTROLS:
            with state.lock:
                self.reply_json(CONTROLS[path](state, request))
        else:
            self.reply(404, "no such control", "text/plain")


def text_of(request, key):
    value = request.get(key, "")
    return value if isinstance(value, str) else str(value)


def game_register(state, request):
    name = text_of(request, "UserName")
    if not name:
        return {"result": 13, "message": "A user name is needed"}
    if name in state.users:
        return {"result": 13, "message": "That user name is taken"}
    state.add_user(name, text_of(request, "Password"))
    return {"result": 0}


def game_login(state, request):
    name = text_of(request, "UserName")
    user = state.users.get(name)
    vouched = text_of(request, "AltAuth") == "1"
    if user is None or not (vouched or hmac.compare_digest(
            user["hash"], password_hash(user["salt"], text_of(request, "Password")))):
        return {"result": 18}
    session = secrets.token_hex(16)
    state.sessions[session] = name

    def involves(challenge):
        if not isinstance(challenge, dict):
            return True
        participants = challenge.get("participants")
        named = isinstance(participants, list) and any(
            isinstance(p, dict) and p.get("userName") == name for p in participants)
        return named or challenge.get("stage") == 0

    return {
        "result": 0 if text_of(request, "Version") in state.versions else 12,
        "sessionID": session,
        "users": [{"userName": n, "displayName": u["displayName"]} for n, u in sorted(state.users.items())],
        "versionChecks": state.version_checks,
        "challenges": [c for c in state.challenges if involves(c)],
    }


def game_logout(state, request):
    if state.sessions.pop(text_of(request, "SessionID"), None) is None:
        return {"result": 13}
    return {"result": 0}


GAME_CALLS = {
    "/api/GameSession/register": game_register,
    "/api/GameSession/login": game_login,
    "/api/GameSession/logout": game_logout,
}
PATH_CALLS = []
CONTROLS = {}
for _module in EXTENSIONS:
    GAME_CALLS.update(getattr(_module, "GAME_CALLS", {}))
    PATH_CALLS.extend(getattr(_module, "PATH_CALLS", []))
    CONTROLS.update(getattr(_module, "CONTROL", {}))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, context, state, verbose):
        self.context = context
        self.verbose = verbose
        self.state = state
        super().__init__(("127.0.0.1", 0), Handler)

    def get_request(self):
        connection, address = self.socket.accept()
        # Headers and body leave in separate writes: without this each small reply waits for
        # the client's delayed acknowledgement.
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.state.last_activity = time.monotonic()
        return self.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        # A client that gives up (a refused certificate, a dropped transfer) is no error here.
        pass


def write_ports(path, ports):
    pending = path + ".pending"
    with open(pending, "w") as out:
        for name, port in ports:
            out.write("%s %d\n" % (name, port))
    os.replace(pending, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cert-dir", required=True, help="folder of the test certificates (made when missing)")
    parser.add_argument("--port-file", help="where the listening port is written once the server is ready")
    parser.add_argument("--idle", type=float, default=120.0, help="stop after this many seconds without a request")
    parser.add_argument("--parent-pipe", action="store_true", help="stop when the standard input ends")
    parser.add_argument("--make-certificates", action="store_true", help="make the certificates and exit")
    parser.add_argument("--verbose", action="store_true", help="log each request's method, path and status")
    options = parser.parse_args()

    try:
        make_certificates(options.cert_dir)
    except (OSError, subprocess.CalledProcessError) as error:
        sys.stderr.write("server: could not make the certificates: %s\n" % error)
        return 1
    if options.make_certificates:
        return 0
    state = State()
    servers = []
    for name in CERTIFICATES:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(options.cert_dir, name + ".pem"),
                                os.path.join(options.cert_dir, name + ".key"))
        servers.append((name, Server(context, state, options.verbose)))
    ports = [(name, server.server_address[1]) for name, server in servers]
    if options.port_file:
        write_ports(options.port_file, ports)
    for name, port in ports:
        print("%s: https://127.0.0.1:%d/" % (name, port))
    print("test CA: %s" % os.path.join(options.cert_dir, "ca.pem"), flush=True)

    if options.parent_pipe:
        def watch_parent():
            while sys.stdin.buffer.read(4096):
                pass
            os._exit(0)
        threading.Thread(target=watch_parent, daemon=True).start()

    def watch_idle():
        while time.monotonic() - state.last_activity < options.idle:
            time.sleep(1.0)
        os._exit(0)
    threading.Thread(target=watch_idle, daemon=True).start()

    for _, server in servers[1:]:
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()
    try:
        servers[0][1].serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
