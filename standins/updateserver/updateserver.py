#!/usr/bin/python3
"""A stand-in for the maker's update server, for the update tests only.

It listens on 127.0.0.1 alone, on a port the system picks, and serves the
update descriptor, the cabinet package and the package's signature. What
it serves is chosen by the first part of the request's path, the scenario:
comma-separated words, so that every test names its own case and the server
keeps no state between requests.

    updateserver.py start STATE   start in the background; the port goes to
                                  STATE/port, the cabinets to STATE/cabs
    updateserver.py stop STATE    stop the server started with STATE
    updateserver.py run STATE     run in the foreground

It stops by itself after 20 minutes or 5,000 requests.
"""

import hashlib
import http.server
import os
import signal
import socketserver
import sys
import threading
import time
import urllib.parse

import cabinets

HERE = os.path.dirname(os.path.abspath(__file__))
DESCRIPTOR_PATH = "/vorel/update/6.0/update.txt"
LIFETIME = 20 * 60
MAX_REQUESTS = 5000
STALL_SECONDS = 6

# DigestInfo of SHA-256 before the hash (PKCS #1 v1.5).
SHA256_PREFIX = bytes.fromhex("3031300d060960864801650304020105000420")


def load_key(name):
    values = {}
    with open(os.path.join(HERE, name)) as f:
        for line in f:
            k, v = line.split()
            values[k] = int(v, 16)
    return values["n"], values["d"]


KEYS = {"test": load_key("testkey.txt"), "other": load_key("otherkey.txt")}


def sign(data, key):
    n, d = KEYS[key]
    size = (n.bit_length() + 7) // 8
    t = SHA256_PREFIX + hashlib.sha256(data).digest()
    em = b"\x00\x01" + b"\xff" * (size - len(t) - 3) + b"\x00" + t
    return pow(int.from_bytes(em, "big"), d, n).to_bytes(size, "big")


class Scenario:
    """The words of a scenario: v=VERSION and cab=NAME take values, the
    others name a fault."""

    def __init__(self, text):
        self.text = text
        self.version = "6.2.0"
        self.cab = "subdirs"
        self.faults = set()
        for word in text.split(","):
            if word.startswith("v="):
                self.version = word[2:]
            elif word.startswith("cab="):
                self.cab = word[4:]
            elif word:
                self.faults.add(word)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "updateserver"

    def log_message(self, *args):
        pass

    def target_path(self):
        # Absolute form (through a proxy, or as the editor writes it) and
        # origin form are both taken.
        target = self.path
        if target.startswith("http://"):
            target = urllib.parse.urlsplit(target).path
        return target

    def send_body(self, status, body, length=None, content_type="application/octet-stream", cut=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.write(body if cut is None else body[:cut])
        self.wfile.flush()

    def not_found(self):
        page = b"<html><body><h1>404 Not Found</h1></body></html>\r\n"
        self.send_body(404, page, len(page), "text/html")

    def do_GET(self):
        self.server.count_request()
        path = self.target_path()
        parts = path.split("/", 2)
        if len(parts) < 3:
            return self.not_found()
        scenario = Scenario(urllib.parse.unquote(parts[1]))
        rest = "/" + parts[2]
        if rest == DESCRIPTOR_PATH:
            return self.descriptor(scenario)
        if rest == "/pkg.cab":
            return self.package(scenario)
        if rest == "/pkg.cab.sig":
            return self.signature(scenario)
        return self.not_found()

    def package_bytes(self, scenario):
        with open(os.path.join(self.server.cab_folder, scenario.cab + ".cab"), "rb") as f:
            data = f.read()
        if "extra" in scenario.faults:
            data += b"\0"
        return data

    def descriptor(self, s):
        f = s.faults
        if "desc404" in f:
            return self.not_found()
        if "descstall" in f:
            self.send_response(200)
            self.end_headers()
            self.wfile.flush()
            time.sleep(STALL_SECONDS)
            return
        if "desclong" in f:
            body = b"x" * 10000
            return self.send_body(200, body, len(body), "text/plain")
        with open(os.path.join(self.server.cab_folder, s.cab + ".cab"), "rb") as cab:
            data = cab.read()
        size = len(data) + (1 if "size+1" in f else 0) - (1 if "size-1" in f else 0)
        digest = hashlib.md5(data).hexdigest()
        if "upper" in f:
            digest = digest.upper()
        if "baddigest" in f:
            digest = hashlib.md5(data + b"x").hexdigest()
        host, port = self.server.server_address[:2]
        url = "http://%s:%d/%s/pkg.cab" % (host, port, urllib.parse.quote(s.text, safe="=,+-"))
        fields = [s.version, "vorel6", url, str(size)]
        if "fourfields" in f:
            body = " ".join(fields) + " "
        else:
            body = " ".join(fields + [digest]) + ("\r\n" if "crlf" in f else "\n")
        body = body.encode("ascii")
        self.send_body(200, body, None if "nolength" in f else len(body), "text/plain")

    def package(self, s):
        f = s.faults
        if "pkg404" in f:
            return self.not_found()
        data = self.package_bytes(s)
        if "truncate" in f:
            return self.send_body(200, data, len(data), cut=len(data) // 2)
        self.send_body(200, data, None if "nolength" in f else len(data))

    def signature(self, s):
        f = s.faults
        if "nosig" in f:
            return self.not_found()
        data = self.package_bytes(s)
        if "sigforother" in f:
            data = data + b"other"
        sig = bytearray(sign(data, "other" if "otherkey" in f else "test"))
        if "flipsig" in f:
            sig[len(sig) // 2] ^= 0x01
        self.send_body(200, bytes(sig), len(sig))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def __init__(self, cab_folder):
        super().__init__(("127.0.0.1", 0), Handler)
        self.cab_folder = cab_folder
        self.requests = 0
        self.lock = threading.Lock()

    def count_request(self):
        with self.lock:
            self.requests += 1
            if self.requests >= MAX_REQUESTS:
                threading.Thread(target=self.shutdown, daemon=True).start()


def run(state):
    os.makedirs(state, exist_ok=True)
    cab_folder = os.path.join(state, "cabs")
    cabinets.make_all(cab_folder)
    server = Server(cab_folder)
    timer = threading.Timer(LIFETIME, server.shutdown)
    timer.daemon = True
    timer.start()
    port_file = os.path.join(state, "port")
    with open(port_file + ".new", "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(port_file + ".new", port_file)
    with open(os.path.join(state, "pid"), "w") as f:
        f.write("%d\n" % os.getpid())
    try:
        server.serve_forever()
    finally:
        server.server_close()
        for name in ("port", "pid"):
            try:
                os.remove(os.path.join(state, name))
            except OSError:
                pass


def stop(state):
    try:
        with open(os.path.join(state, "pid")) as f:
            pid = int(f.read())
    except (OSError, ValueError):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except OSError:
        return 0
    for _ in range(50):
        try:
            os.kill(pid, 0)
        except OSError:
            break
        time.sleep(0.1)
    return 0


def start(state):
    stop(state)
    os.makedirs(state, exist_ok=True)
    port_file = os.path.join(state, "port")
    try:
        os.remove(port_file)
    except OSError:
        pass
    child = os.fork()
    if child == 0:
        os.setsid()
        devnull = os.open(os.devnull, os.O_RDWR)
        log = os.open(os.path.join(state, "server.log"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.dup2(devnull, 0)
        os.dup2(log, 1)
        os.dup2(log, 2)
        signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
        try:
            run(state)
        finally:
            os._exit(0)
    for _ in range(300):
        if os.path.exists(port_file):
            return 0
        time.sleep(0.1)
    print("the update server did not start; see", os.path.join(state, "server.log"))
    return 1


def main(argv):
    if len(argv) != 3 or argv[1] not in ("start", "stop", "run"):
        print(__doc__)
        return 2
    state = os.path.abspath(argv[2])
    if argv[1] == "start":
        return start(state)
    if argv[1] == "stop":
        return stop(state)
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
    run(state)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
