"""A loopback listener that must see no request.

    listener.py PORTFILE LOGFILE

Listens on 127.0.0.1 on a free port, writes the port to PORTFILE and one line per connection
(with the first bytes received) to LOGFILE; answers every request with a small DTD, so that a
tool that fetches it would go on. Runs until it is ended.
"""
import os
import socket
import sys

server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.getsockname()[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
body = b'<!ENTITY % leak "fetched">'
while True:
    connection, _ = server.accept()
    connection.settimeout(5)
    try:
        data = connection.recv(300)
    except OSError:
        data = b""
    with open(sys.argv[2], "a") as log:
        log.write("Anfrage: %r\n" % data[:200])
    try:
        connection.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
    except OSError:
        pass
    connection.close()
