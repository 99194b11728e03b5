#!/usr/bin/python3
# The remote listener of the remote mode's tests: ascoltatore-prova.py ADDRESS PORT FOLDER takes every TCP
# connection on ADDRESS and PORT (0: a free one) and writes every byte each one sends, as it arrives, to
# FOLDER/connessione-<n> (n from 1, the file made when the connection is taken); it runs nothing. Prints
# "porta <n>" once it listens.
import os
import selectors
import socket
import sys

indirizzo, porta, cartella = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.makedirs(cartella, exist_ok=True)
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind((indirizzo, porta))
server.listen(16)
print("porta %d" % server.getsockname()[1], flush=True)

scelta = selectors.DefaultSelector()
scelta.register(server, selectors.EVENT_READ)
file = {}
while True:
    for chiave, _ in scelta.select():
        if chiave.fileobj is server:
            connessione, _ = server.accept()
            file[connessione] = open(os.path.join(cartella, "connessione-%d" % (len(file) + 1)), "wb", 0)
            scelta.register(connessione, selectors.EVENT_READ)
            continue
        dati = chiave.fileobj.recv(65536)
        if dati:
            file[chiave.fileobj].write(dati)
        else:
            scelta.unregister(chiave.fileobj)
            chiave.fileobj.close()
