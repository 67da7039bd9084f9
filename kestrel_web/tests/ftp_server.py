# The FTP server of the web library's tests: pyftpdlib on loopback over the
# folder given, with one user who may write and one who may only read;
# anonymous logins are refused. Prints "PORT <n>" once it listens.
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

root = sys.argv[1]
authorizer = DummyAuthorizer()
authorizer.add_user("negozio", "segreta", root, perm="elradfmw")
authorizer.add_user("lettore", "sola", root, perm="elr")


class Handler(FTPHandler):
    pass


Handler.authorizer = authorizer
# A refused login answers at once: the tests try several.
Handler.auth_failed_timeout = 0
config_logging(level=logging.WARNING)
Handler.banner = "FTP dei test"
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.socket.getsockname()[1], flush=True)
server.serve_forever()
