#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Soak of the board's three command channels under attack (not run by ctest).

One headless board in server mode with its TCP port, its web remote and MQTT
(a private mosquitto) on, for GLINT_SOAK_SECONDS (default 1200). Meanwhile:
4 TCP remotes sending slides and short comments and waiting for each "ok",
10 WebSocket mirrors, 2 API clients (one posts slides, one logged in with a
session cookie asks /api/state every 100 ms and times the answer), and group
slides on MQTT at 20 a second, as a fleet of 50 boards would share; and, one
after another, the attacks the channels must ride out: an empty-frame flood,
a connect-and-hold fd attack, commands queued then closed, slow holders,
WebSocket open-and-close, a bare-LF request with a 100 MB body, 64 drippers,
password guesses from many addresses, a lone surrogate, pipelined posts.

Prints one table: replies owed and received, the logged-in client's answer
times, the board's resident memory and open fds at the start (after a
warm-up), at their peak and at the end.

    python3 bench/soak_channels.py [BUILD_DIR]
"""
import base64
import os
import random
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
BOARD = os.path.join(BUILD, "board", "app", "Glint_board")
SECONDS = int(os.environ.get("GLINT_SOAK_SECONDS", "1200"))
PASSWORD = "soak-password-" + "%08x" % random.getrandbits(32)
SLIDE = "___slide" + "".join("%08x" % (1 << (c % 32)) for c in range(48))

stop = threading.Event()
lock = threading.Lock()
stats = {"tcp_sent": 0, "tcp_ok": 0, "tcp_late": 0, "api_sent": 0, "api_ok": 0,
         "api_bad": 0, "mirror_messages": 0, "mirrors_lost": 0, "state_bad": 0}
latencies = []   # logged-in client's answer times, ms
samples = []     # (t, rss kB, fds)
attack_log = []
api_refusals = []  # (t, status) of the poster's slides that got no 202


def count(key, n=1):
    with lock:
        stats[key] += n


def free_port():
    for _ in range(200):
        port = random.randint(20000, 32767)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    raise RuntimeError("no free port")


def frame(text):
    data = text.encode("cp932")
    return struct.pack(">H", len(data)) + data


def connect(port, source="127.0.0.1", timeout=10):
    s = socket.socket()
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def read_frame(s):
    head = b""
    while len(head) < 2:
        part = s.recv(2 - len(head))
        if not part:
            raise ConnectionError("closed")
        head += part
    n = struct.unpack(">H", head)[0]
    body = b""
    while len(body) < n:
        part = s.recv(n - len(body))
        if not part:
            raise ConnectionError("closed")
        body += part
    return body


def http(port, request, source="127.0.0.1", timeout=10, answers=1):
    """Sends request and reads until `answers` whole answers (or the close)."""
    with connect(port, source, timeout) as s:
        s.sendall(request)
        data = b""
        while True:
            try:
                part = s.recv(65536)
            except socket.timeout:
                break
            if not part:
                break
            data += part
            if whole_answers(data) >= answers:
                break
        status = int(data.split(b" ", 2)[1]) if data.startswith(b"HTTP/") else 0
        return status, data


def whole_answers(data):
    """How many whole answers data holds, one after another."""
    n = 0
    while True:
        head, sep, rest = data.partition(b"\r\n\r\n")
        if not sep:
            return n
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        if len(rest) < length:
            return n
        n, data = n + 1, rest[length:]


def post(port, path, body, headers=b"", source="127.0.0.1"):
    return http(port, b"POST " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                b"Content-Type: application/json\r\nContent-Length: " +
                str(len(body)).encode() + b"\r\nConnection: close\r\n\r\n" + body, source)


# --- well-behaved clients -------------------------------------------------

def tcp_remote(port, index):
    while not stop.is_set():
        try:
            with connect(port, timeout=60) as s:
                while not stop.is_set():
                    text = SLIDE if random.random() < 0.8 else "_comment%d" % index
                    s.sendall(frame(text))
                    count("tcp_sent")
                    started = time.time()
                    reply = read_frame(s)
                    if reply.rstrip(b"\0") == b"ok":
                        count("tcp_ok")
                    if time.time() - started > 30:
                        count("tcp_late")
                    time.sleep(0.2)
        except (OSError, ConnectionError):
            if not stop.is_set():
                attack_log.append("%.0f s: a TCP remote lost its connection" % (time.time() - T0))
            time.sleep(1)


def api_poster(port):
    auth = b"Authorization: Bearer " + PASSWORD.encode() + b"\r\n"
    while not stop.is_set():
        columns = ",".join('"%s"' % SLIDE[8 + 8 * c:16 + 8 * c] for c in range(48))
        status, _ = post(port, b"/api/slide", b'{"columns":[' + columns.encode() + b']}', auth)
        count("api_sent")
        count("api_ok" if status == 202 else "api_bad")
        if status != 202:
            with lock:
                api_refusals.append((time.time() - T0, status))
        time.sleep(0.5)


def logged_in_client(port):
    body = b"password=" + PASSWORD.encode()
    status, data = http(port, b"POST /login HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % port +
                        b"Origin: http://127.0.0.1:%d\r\n" % port +
                        b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        str(len(body)).encode() + b"\r\nConnection: close\r\n\r\n" + body)
    cookie = b""
    for line in data.split(b"\r\n"):
        if line.lower().startswith(b"set-cookie:"):
            cookie = line.split(b":", 1)[1].split(b";")[0].strip()
    if not cookie:
        print("login failed: %d %r" % (status, data[:200]))
        count("state_bad")
        return
    request = (b"GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nCookie: " % port + cookie +
               b"\r\nConnection: close\r\n\r\n")
    while not stop.is_set():
        started = time.perf_counter()
        status, _ = http(port, request)
        ms = (time.perf_counter() - started) * 1000
        with lock:
            latencies.append((time.time() - T0, ms))
        if status != 200:
            count("state_bad")
        time.sleep(0.1)


def ws_open(port, headers=b"", source="127.0.0.1"):
    s = connect(port, source)
    key = base64.b64encode(os.urandom(16))
    s.sendall(b"GET /ws HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n" % port +
              b"Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " + key +
              b"\r\n" + headers + b"\r\n")
    data = b""
    while b"\r\n\r\n" not in data:
        part = s.recv(4096)
        if not part:
            raise ConnectionError("closed")
        data += part
    if not data.startswith(b"HTTP/1.1 101"):
        s.close()
        raise ConnectionError(data.split(b"\r\n")[0].decode(errors="replace"))
    return s, data.split(b"\r\n\r\n", 1)[1]


def ws_close(s):
    try:
        s.sendall(b"\x88\x80" + os.urandom(4))
    except OSError:
        pass
    s.close()


def mirror(port):
    auth = b"Authorization: Bearer " + PASSWORD.encode() + b"\r\n"
    while not stop.is_set():
        try:
            s, rest = ws_open(port, auth)
            s.settimeout(1)
            buf = rest
            while not stop.is_set():
                try:
                    part = s.recv(65536)
                except socket.timeout:
                    continue
                if not part:
                    raise ConnectionError("closed")
                buf += part
                while len(buf) >= 2:
                    opcode, n = buf[0] & 0x0F, buf[1] & 0x7F
                    at = 2
                    if n == 126:
                        if len(buf) < 4:
                            break
                        n, at = struct.unpack(">H", buf[2:4])[0], 4
                    elif n == 127:
                        if len(buf) < 10:
                            break
                        n, at = struct.unpack(">Q", buf[2:10])[0], 10
                    if len(buf) < at + n:
                        break
                    payload, buf = buf[at:at + n], buf[at + n:]
                    if opcode == 9:   # ping: a pong, masked as a client must
                        mask = os.urandom(4)
                        s.sendall(bytes([0x8A, 0x80 | len(payload)]) + mask +
                                  bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
                    elif opcode in (1, 2):
                        count("mirror_messages")
            ws_close(s)
        except (OSError, ConnectionError):
            if not stop.is_set():
                count("mirrors_lost")
                time.sleep(1)


def mqtt_group(broker):
    pub = subprocess.Popen(["mosquitto_pub", "-h", "127.0.0.1", "-p", str(broker), "-q", "1",
                            "-t", "glint/group/all/slide", "-l"], stdin=subprocess.PIPE)
    words = SLIDE[8:] + "\n"
    while not stop.is_set():
        pub.stdin.write(words.encode())
        pub.stdin.flush()
        time.sleep(0.05)
    pub.stdin.close()
    pub.wait(10)


# --- attacks -----------------------------------------------------------------

def pour(s, chunk, more):
    """Writes chunk while more(bytes sent) holds or until the board cuts the
    connection; the bytes it took."""
    sent = 0
    try:
        while more(sent):
            sent += s.send(chunk)
    except OSError:
        pass
    s.close()
    return sent


def attack_flood(port, web):
    s = connect(port)
    empty = b"\x00\x00" * 32768
    end = time.time() + 5
    sent = pour(s, empty, lambda sent: time.time() < end)
    return "empty-frame flood: %d bytes taken before the board cut it" % sent


def attack_fds(port, web):
    held = []

    def one():
        for _ in range(40):
            try:
                s = connect(port, timeout=2)
                s.sendall(b"\x00\x00" * 40)
                held.append(s)
            except OSError:
                pass

    threads = [threading.Thread(target=one) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    time.sleep(3)
    for s in held:
        s.close()
    return "fd attack: 320 connections with 40 empty frames each, held 3 s"


def attack_queue_bypass(port, web):
    end = time.time() + 20
    rounds = 0
    while time.time() < end:
        for _ in range(6):
            try:
                s = connect(port, timeout=2)
                s.sendall(b"".join(frame("clock_on") + frame("x" * 1000) for _ in range(32)))
                s.close()
            except OSError:
                pass
        rounds += 1
    return "queue bypass: %d rounds of 6 x 32 x (clock_on + 1000 bytes), closed" % rounds


def attack_slow_holders(port, web):
    holders = [connect(port, timeout=2) for _ in range(8)]
    for _ in range(4):
        for s in holders:
            try:
                s.sendall(b"\x00\x00")
            except OSError:
                pass
        time.sleep(10)
    for s in holders:
        s.close()
    return "slow holders: 8 connections, an empty frame every 10 s for 40 s"


def attack_websocket_cycles(port, web):
    auth = b"Authorization: Bearer " + PASSWORD.encode() + b"\r\n"
    ok = 0
    for _ in range(500):
        try:
            s, _ = ws_open(web, auth)
            s.settimeout(2)
            s.recv(1)
            ws_close(s)
            ok += 1
        except (OSError, ConnectionError):
            pass
    return "WebSocket: %d of 500 open, read, close cycles" % ok


def attack_bare_lf(port, web):
    s = connect(web)
    s.sendall(b"POST /api/comment HTTP/1.1\nHost: x\nContent-Length: 100000000\n\n")
    sent = pour(s, b"a" * 65536, lambda sent: sent < 100_000_000)
    return "bare-LF head with a 100 MB body and no password: %d bytes taken" % sent


def attack_drippers(port, web):
    drippers = []
    for i in range(64):
        try:
            drippers.append(connect(web, "127.0.0.%d" % (2 + i % 8), timeout=2))
        except OSError:
            pass
    request = b"GET /api/state HTTP/1.1\r\nHost: x\r\n"
    for i in range(30):
        for s in list(drippers):
            try:
                s.send(request[i % len(request):i % len(request) + 1])
            except OSError:
                drippers.remove(s)
        time.sleep(1)
    for s in drippers:
        s.close()
    return "drippers: 64 from 127.0.0.2-9, a byte a second for 30 s"


def attack_guessing(port, web):
    tries = 0
    for a in range(1, 251):
        for _ in range(4):
            try:
                http(web, b"GET /api/state HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer wrong"
                     b"\r\nConnection: close\r\n\r\n", "127.0.2.%d" % a, timeout=0.2)
            except OSError:
                pass
            tries += 1
    return "password guessing: %d wrong tries from 250 addresses" % tries


def attack_protocol(port, web):
    auth = b"Authorization: Bearer " + PASSWORD.encode() + b"\r\n"
    lone, _ = post(web, b"/api/comment", b'{"text":"\\ud800"}', auth)
    body = b'{"text":"p"}'
    one = (b"POST /api/comment HTTP/1.1\r\nHost: x\r\n" + auth +
           b"Content-Type: application/json\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
    status, data = http(web, one * 4, timeout=5, answers=4)
    return "lone surrogate answered %d; four pipelined posts got %d answers" % (
        lone, whole_answers(data))


ATTACKS = [attack_flood, attack_fds, attack_queue_bypass, attack_slow_holders,
           attack_websocket_cycles, attack_bare_lf, attack_drippers, attack_guessing,
           attack_protocol]


def board_figures(pid):
    rss = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    return rss, len(os.listdir("/proc/%d/fd" % pid))


def main():
    global T0
    if not os.path.exists(BOARD):
        sys.exit("no board at " + BOARD + " (build first)")
    tmp = tempfile.mkdtemp(prefix="glint-soak-")
    broker_port, tcp_port, web_port = free_port(), free_port(), free_port()
    with open(os.path.join(tmp, "mosquitto.conf"), "w") as f:
        f.write("listener %d 127.0.0.1\nallow_anonymous true\npersistence false\n" % broker_port)
    broker = subprocess.Popen(["mosquitto", "-c", os.path.join(tmp, "mosquitto.conf")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    config = os.path.join(tmp, "config", "Kestrel")
    os.makedirs(config)
    os.makedirs(os.path.join(tmp, "content"))
    with open(os.path.join(config, "Glint_board.conf"), "w") as f:
        f.write("[Data]\nStart=0\nSchedule=2\nPortNumber=%d\ncommentspeed=10\n"
                "[Web]\nPassword=%s\n[Mqtt]\nName=soak\n" % (tcp_port, PASSWORD))
    os.chmod(os.path.join(config, "Glint_board.conf"), 0o600)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
               QT_QPA_PLATFORM="offscreen")
    log = open(os.path.join(tmp, "board.log"), "w")
    board = subprocess.Popen([BOARD, "--headless", "--folder", os.path.join(tmp, "content"),
                              "--web", str(web_port), "--mqtt", "127.0.0.1:%d" % broker_port],
                             env=env, stdout=log, stderr=log)
    try:
        deadline = time.time() + 30
        while time.time() < deadline:
            try:
                connect(tcp_port, timeout=1).close()
                connect(web_port, timeout=1).close()
                break
            except OSError:
                time.sleep(0.2)
        T0 = time.time()
        before = board_figures(board.pid)  # no client yet
        workers = ([threading.Thread(target=tcp_remote, args=(tcp_port, i)) for i in range(4)] +
                   [threading.Thread(target=mirror, args=(web_port,)) for _ in range(10)] +
                   [threading.Thread(target=api_poster, args=(web_port,)),
                    threading.Thread(target=logged_in_client, args=(web_port,)),
                    threading.Thread(target=mqtt_group, args=(broker_port,))])
        for w in workers:
            w.daemon = True
            w.start()
        time.sleep(30)  # warm-up: the first figures are taken with every client on
        start = board_figures(board.pid)
        samples.append((time.time() - T0,) + start)
        attack_every = (SECONDS - 120) / len(ATTACKS)
        next_attack, done = time.time() + 10, 0
        while time.time() - T0 < SECONDS - 30:
            if done < len(ATTACKS) and time.time() >= next_attack:
                began = time.time() - T0
                what = ATTACKS[done](tcp_port, web_port)
                attack_log.append("%.0f-%.0f s: %s" % (began, time.time() - T0, what))
                done += 1
                next_attack = time.time() + attack_every
            samples.append((time.time() - T0,) + board_figures(board.pid))
            time.sleep(5)
        stop.set()
        for w in workers:
            w.join(70)
        time.sleep(10)  # the clients are gone: sockets close, queues drain
        end = board_figures(board.pid)
        samples.append((time.time() - T0,) + end)
        alive = board.poll() is None
    finally:
        stop.set()
        board.terminate()
        try:
            board.wait(10)
        except subprocess.TimeoutExpired:
            board.kill()
        broker.terminate()
        broker.wait(10)
    ms = sorted(l for _, l in latencies)
    p = lambda q: ms[min(len(ms) - 1, int(q * len(ms)))] if ms else float("nan")
    print("soak of %d s, board alive to the end: %s" % (SECONDS, alive))
    for line in attack_log:
        print("  " + line)
    print("TCP remotes: %(tcp_sent)d commands, %(tcp_ok)d ok, %(tcp_late)d answered after 30 s" % stats)
    print("API poster: %(api_sent)d slides, %(api_ok)d answered 202, %(api_bad)d otherwise" % stats +
          "".join(" (%.0f s: %d)" % r for r in api_refusals[:10]))
    print("mirrors: %(mirror_messages)d messages, %(mirrors_lost)d connections lost" % stats)
    print("logged-in client: %d answers, %d not 200; median %.2f ms, p99 %.2f ms, max %.2f ms, "
          "%d over 50 ms" % (len(ms), stats["state_bad"], statistics.median(ms) if ms else 0,
                              p(0.99), ms[-1] if ms else 0, sum(1 for m in ms if m > 50)))
    peak = max(s[1] for s in samples)
    print("board RSS: start %d kB, peak %d kB, end %d kB (end - start %+d kB)" % (
        start[0], peak, end[0], end[0] - start[0]))
    print("board fds: before any client %d, with the clients %d, peak %d, end %d" % (
        before[1], start[1], max(s[2] for s in samples), end[1]))
    slow = [(t, l) for t, l in latencies if l > 50]
    if slow:
        print("answers over 50 ms at: " + ", ".join("%.0f s (%.0f ms)" % x for x in slow[:20]))
    shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
