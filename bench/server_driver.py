#!/usr/bin/env python3
"""Load for bench/server.sh: POSTs invoices to a running belegwart-server from N client threads
and prints one line: requests, seconds, invoices per second, p50 and p99 latency, and the status
codes seen. With --rss PID it also samples the resident memory of PID and its children."""
import argparse
import http.client
import os
import threading
import time


def rss_of_tree(pid):
    """Resident bytes of a process and its direct children."""
    total = 0
    pids = [pid]
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            pids += [int(p) for p in f.read().split()]
    except OSError:
        pass
    for p in pids:
        try:
            with open(f"/proc/{p}/statm") as f:
                total += int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
        except OSError:
            pass
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--clients", type=int, default=1)
    parser.add_argument("--requests", type=int, default=100)
    parser.add_argument("--query", default="")
    parser.add_argument("--rss", type=int, default=0)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    bodies = []
    for name in args.files:
        with open(name, "rb") as f:
            bodies.append((os.path.basename(name), f.read()))
    lock = threading.Lock()
    latencies, statuses = [], {}
    counter = [0]
    peak = [0]
    done = threading.Event()

    def client():
        conn = http.client.HTTPConnection("127.0.0.1", args.port, timeout=600)
        while True:
            with lock:
                i = counter[0]
                counter[0] += 1
            if i >= args.requests:
                break
            name, body = bodies[i % len(bodies)]
            start = time.monotonic()
            try:
                conn.request("POST", "/" + name + args.query, body=body,
                             headers={"Content-Type": "application/xml"})
                response = conn.getresponse()
                response.read()
                status = response.status
            except (OSError, http.client.HTTPException):
                conn.close()
                conn = http.client.HTTPConnection("127.0.0.1", args.port, timeout=600)
                status = 0
            took = time.monotonic() - start
            with lock:
                latencies.append(took)
                statuses[status] = statuses.get(status, 0) + 1

    def sample():
        while not done.wait(0.2):
            peak[0] = max(peak[0], rss_of_tree(args.rss))

    sampler = threading.Thread(target=sample) if args.rss else None
    if sampler:
        sampler.start()
    start = time.monotonic()
    threads = [threading.Thread(target=client) for _ in range(args.clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = time.monotonic() - start
    done.set()
    if sampler:
        sampler.join()
        peak[0] = max(peak[0], rss_of_tree(args.rss))
    latencies.sort()

    def pct(p):
        return latencies[min(len(latencies) - 1, int(p * len(latencies)))]

    codes = " ".join(f"{k}:{v}" for k, v in sorted(statuses.items()))
    print(f"{len(latencies)} {wall:.2f} {len(latencies) / wall:.1f} {pct(0.5):.3f} {pct(0.99):.3f} "
          f"{peak[0] // (1024 * 1024)} {codes}")


if __name__ == "__main__":
    main()
