"""A small FTP server for the update-check tests.

Usage: ftpserver.py USER PASSWORD HOME COMMAND_LOG

Listens on a free port of 127.0.0.1 and prints "PORT <n>" once it accepts connections. Every
command a client sends is appended to COMMAND_LOG, one per line (the password masked). A file named
"endless.txt" is served as a stream that never ends, without a size.
"""

import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class EndlessProducer:
    chunk = b"9" * 65536

    def more(self):
        return self.chunk


def main():
    user, password, home, command_log = sys.argv[1:5]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elr")

    class Handler(FTPHandler):
        # A refused login answers after half a second instead of three.
        auth_failed_timeout = 0.5

        def pre_process_command(self, line, cmd, arg):
            with open(command_log, "a", encoding="utf-8") as log:
                log.write(("PASS ******" if cmd == "PASS" else line) + "\n")
            return super().pre_process_command(line, cmd, arg)

        def ftp_SIZE(self, path):
            if path.endswith("/endless.txt"):
                self.respond("502 No size for a stream.")
                return None
            return super().ftp_SIZE(path)

        def ftp_RETR(self, file):
            if file.endswith("/endless.txt"):
                self.push_dtp_data(EndlessProducer(), isproducer=True, cmd="RETR")
                return file
            return super().ftp_RETR(file)

    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
