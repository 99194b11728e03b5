#!/usr/bin/python3
# The FTP server of the remote mode's tests: pyftpdlib on loopback, serving ROOT, TLS offered with the
# certificate CERT (key in the same file; made by openssl for 127.0.0.1 when missing), every command logged
# to LOG. The user TIV_FTP_UTENTE may do
# everything; the user "lettore" (same password) may only read. With TIV_FTP_LENTO set, data is sent at
# 100 KB/s, so that a test can stop the server in the middle of a file. It listens on TIV_FTP_INDIRIZZO
# (default 127.0.0.1), port TIV_FTP_PORTA (default a free one); the names of TIV_FTP_ELENCO, one a line, are
# listed in "/Vosko" beside its files, as a server whose listing holds names no file can have. Prints
# "porta <n>" once it listens.
import logging
import os
import subprocess
import sys

from OpenSSL import SSL
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

root, cert, log = sys.argv[1], sys.argv[2], sys.argv[3]
indirizzo = os.environ.get("TIV_FTP_INDIRIZZO", "127.0.0.1")
logging.basicConfig(filename=log, level=logging.DEBUG)
if not os.path.exists(cert):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=" + indirizzo, "-addext", "subjectAltName=IP:" + indirizzo, "-keyout", cert,
                    "-out", cert],
                   check=True, capture_output=True)
password = os.environ["TIV_FTP_PASSWORD"]
authorizer = DummyAuthorizer()
authorizer.add_user(os.environ["TIV_FTP_UTENTE"], password, root, perm="elradfmw")
authorizer.add_user("lettore", password, root, perm="elr")


class DTP(TLS_DTPHandler):
    # libcurl starts TLS on a data connection as soon as it is open, before the transfer command; the
    # handler would take that early read for a closed connection.
    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        if not self.receive and not self._initialized:
            return False
        return self.receive


class LentoDTP(DTP, ThrottledDTPHandler):
    read_limit = 100 * 1024
    write_limit = 100 * 1024


class Handler(TLS_FTPHandler):
    pass


class Cartelle(AbstractedFS):
    in_piu = [n for n in os.environ.get("TIV_FTP_ELENCO", "").split("\n") if n]

    def listdir(self, path):
        nomi = super().listdir(path)
        if os.path.realpath(path) == os.path.realpath(os.path.join(root, "Vosko")):
            nomi = nomi + self.in_piu
        return nomi


# A session id context, so that clients may resume the control connection's TLS session on the data
# connections, as libcurl does.
contesto = SSL.Context(SSL.TLS_METHOD)
contesto.use_certificate_chain_file(cert)
contesto.use_privatekey_file(cert)
contesto.set_session_id(b"tivorex-prova")
Handler.ssl_context = contesto
Handler.authorizer = authorizer
Handler.dtp_handler = DTP
Handler.abstracted_fs = Cartelle
if os.environ.get("TIV_FTP_LENTO"):
    Handler.dtp_handler = LentoDTP
server = FTPServer((indirizzo, int(os.environ.get("TIV_FTP_PORTA", "0"))), Handler)
print("porta %d" % server.address[1], flush=True)
server.serve_forever()
