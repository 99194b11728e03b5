#!/usr/bin/env python3
"""The test portal: the AWP public site, the AWP portal and the VLT portal of the portal reading windows,
each on its own loopback port over TLS, with the paths, element ids, scripts and texts the windows drive.

    portaleprova.py CERT KEY CONFIG PORTFILE

CONFIG is a JSON file read at every request: {"account": {"user": "password"}, "awp": {code: outcome},
"vlt": {code: shape}, "ritardo": seconds before late elements and outcomes appear, "muto": true to answer
nothing}. An AWP outcome is "accettato", "spento", "ritenta", "nessuno", "spezzata" (the texts split across elements),
"lunga" (100 000 characters without an outcome), or "entrambi" (a search that shows both search texts); a VLT shape "zero", "letto|DATE|IN|OUT",
"senzariga" or "plurale". The VLT request list: "richieste": {code: [shape at each showing of the list
since the requests were inserted, the last one kept]}, a shape "attesa", "ok|DATE|IN|OUT", "ko|DATE" or
"corta|DATE|IN" (a line without its OUT field); "senzaelenco" (no "Richiesta in corso"), "senzafine" (the
table not followed by its line break), "righeextra" (that many answered lines of other codes). The VLT login:
"altroutente" (a valid login first answers that another user is connected), "ritardologin" seconds before
its fields appear on the login pages up to the number "lentifino" (every one when absent).
PORTFILE receives "sito awp vlt" once listening. The counters (logins, logouts, searches, requests with their
machine codes in "codici", reloads, values received, and in "eventi" the VLT login's and request
page's actions in their order) are given by GET /_contatori on any port
the counters as JSON; they are also written to the file "contatori.json" beside CONFIG after each change."""
import base64
import html
import http.server
import json
import os
import secrets
import ssl
import sys
import threading
import time
import urllib.parse

CERT, KEY, CONFIG, PORTFILE = sys.argv[1:5]
lock = threading.Lock()
contatori = {"paginelogin": 0, "paginelogin2": 0, "login": 0, "loginrifiutati": 0, "logout": 0,
             "ricerche": 0, "richieste": 0, "ricariche": 0, "valori": [],
             "codici": [], "eventi": []}
sessioni = set()
# The requests of each VLT session: their codes and how many times the list was shown since.
richieste = {}
# Valid logins waiting for the other user's session to be closed.
sospesi = set()


def config():
    with open(CONFIG, encoding="utf-8") as f:
        return json.load(f)


def conta(chiave, valore=None):
    with lock:
        if valore is None:
            contatori[chiave] += 1
        else:
            contatori[chiave].append(valore)
        file = os.path.join(os.path.dirname(CONFIG), "contatori.json")
        with open(file + ".tmp", "w", encoding="utf-8") as f:
            json.dump(contatori, f)
        os.replace(file + ".tmp", file)


def pagina(corpo, script=""):
    return ("<html>\n  <head>\n    <title>Portale</title>\n    <script>\n" + script +
            "\n    </script>\n  </head>\n  <body>\n" + corpo + "\n  </body>\n</html>\n")


def tardi(id_, contenuto, ritardo):
    """An element that a timer of the page writes in after the delay. Its markup travels in base64, so that
    none of its texts is on the page before it is written in."""
    codificato = base64.b64encode(contenuto.encode("utf-8")).decode("ascii")
    return ('    <div id="tardi_%s"></div>\n    <script>\n      setTimeout(function () {\n'
            '        document.getElementById("tardi_%s").innerHTML = decodeURIComponent(escape(atob("%s")));\n'
            '      }, %d);\n    </script>' % (id_, id_, codificato, int(ritardo * 1000)))


class Gestore(http.server.BaseHTTPRequestHandler):
    portale = ""

    def log_message(self, *a):
        pass

    def sessione(self):
        for parte in self.headers.get("Cookie", "").split(";"):
            k, _, v = parte.strip().partition("=")
            if k == "sessione" and v in sessioni:
                return v
        return None

    def rispondi(self, testo, stato=200, intestazioni=()):
        dati = testo.encode("utf-8")
        self.send_response(stato)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(dati)))
        for k, v in intestazioni:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(dati)

    def rimanda(self, dove, intestazioni=()):
        self.send_response(302)
        self.send_header("Location", dove)
        self.send_header("Content-Length", "0")
        for k, v in intestazioni:
            self.send_header(k, v)
        self.end_headers()

    def modulo(self):
        n = int(self.headers.get("Content-Length", "0"))
        return {k: v[0] for k, v in urllib.parse.parse_qs(self.rfile.read(n).decode("utf-8"),
                                                          keep_blank_values=True).items()}

    def accesso(self, campi, utente, password):
        conta("valori", [self.portale, campi.get(utente, ""), campi.get(password, "")])
        if config().get("account", {}).get(campi.get(utente)) == campi.get(password) and campi.get(utente):
            conta("login")
            s = secrets.token_hex(8)
            sessioni.add(s)
            return [("Set-Cookie", "sessione=%s; Path=/; Secure" % s)]
        conta("loginrifiutati")
        return None

    def do_GET(self):
        self.gestisci("GET")

    def do_POST(self):
        self.gestisci("POST")

    def gestisci(self, metodo):
        print(self.portale, metodo, self.path, file=sys.stderr, flush=True)
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_contatori":
            with lock:
                return self.rispondi(json.dumps(contatori))
        if url.path == "/favicon.ico":
            return self.rispondi("", 404)
        cfg = config()
        if cfg.get("muto"):
            self.close_connection = True
            return
        ritardo = float(cfg.get("ritardo", 0))
        getattr(self, "pagina_" + self.portale)(metodo, url, cfg, ritardo)

    # ---- AWP public site ----
    def pagina_sito(self, metodo, url, cfg, ritardo):
        if url.path == "/login.asp":
            conta("paginelogin")
            return self.rispondi(pagina("    <p>Benvenuto</p>"))
        self.rispondi(pagina("<p>Non trovata</p>"), 404)

    # ---- AWP portal ----
    def login_awp(self, ritardo):
        campi = ('<form method="post" action="/default.aspx">'
                 '<input type="text" name="usr_name" id="usr_name">'
                 '<input type="password" name="passwd" id="passwd">'
                 '<input type="submit" id="ctl00_PlaceHolder_body_btLogin" value="Accedi"></form>')
        return self.rispondi(pagina(tardi("login", campi, ritardo)))

    def pagina_awp(self, metodo, url, cfg, ritardo):
        if url.path == "/default.aspx":
            if metodo == "POST":
                cookie = self.accesso(self.modulo(), "usr_name", "passwd")
                if cookie:
                    return self.rimanda("/secure/AWP/awpattive.aspx", cookie)
            else:
                conta("paginelogin2")
            return self.login_awp(ritardo)
        if url.path == "/logout.aspx":
            conta("logout")
            sessioni.discard(self.sessione())
            return self.rimanda("/default.aspx")
        if not self.sessione():
            return self.rimanda("/default.aspx")
        uscita = '    <a id="ctl00_LoginStatus1" href="/logout.aspx">Esci</a>\n'
        if url.path == "/secure/AWP/awpattive.aspx":
            risultato = ""
            if metodo == "POST":
                codice = self.modulo().get("ctl00$Cp1$txtCodice", "")
                conta("ricerche")
                macchina = cfg.get("awp", {}).get(codice)
                if macchina is None or macchina == "entrambi":
                    risultato = ("    <span>Non sono state trovate AWP per il criterio di ricerca "
                                 "applicato</span>\n")
                if macchina is not None:
                    risultato += ('    <span>Elementi trovati: 1</span>\n    <table>\n      <tr onclick="'
                                 "location.href='RiepilogoAWP.aspx?codeid=P%s'\">\n        <td>%s</td>\n"
                                 "      </tr>\n    </table>\n" % (html.escape(codice), html.escape(codice)))
            return self.rispondi(pagina(
                uscita + '    <form method="post" action="/secure/AWP/awpattive.aspx">\n'
                '      <input type="text" name="ctl00$Cp1$txtCodice" id="ctl00_Cp1_txtCodice">\n'
                '      <input type="submit" id="ctl00_Cp1_btRicerca" value="Ricerca">\n    </form>\n' + risultato))
        if url.path == "/secure/AWP/RiepilogoAWP.aspx":
            codeid = urllib.parse.parse_qs(url.query).get("codeid", [""])[0]
            codice = codeid[1:]
            esito = ""
            if metodo == "POST":
                conta("richieste")
                conta("codici", codice)
                esiti = {
                    "accettato": "<td>Ricezione completata. <b>Messaggio accettato.</b> Contatori in arrivo</td>",
                    "spento": "<td>Ricezione fallita. Il PDA segnala l'AWP come spento o scollegato</td>",
                    "ritenta": "<td>Ricezione completata. L'operazione è andata oltre il tempo limite</td>",
                    "spezzata": "<td>Ricezione completata. <b>Messaggio <i>accettato.</i></b> e <i>rit</i>enta</td>",
                    "lunga": "<td>%s</td>" % ("Contatori in lettura " * 5000),
                }
                esito = esiti.get(cfg.get("awp", {}).get(codice, ""), "")
                esito = tardi("esito", "<table><tr>%s</tr></table>" % esito, ritardo) if esito else ""
            return self.rispondi(pagina(
                uscita + '    <span id="__tab_ctl00_Cp1_TabContainer1_TabPanel2" onclick="'
                "document.getElementById('pannello2').style.display='block'\">Letture</span>\n"
                '    <div id="pannello2" style="display:none">\n'
                '      <form method="post" action="/secure/AWP/RiepilogoAWP.aspx?codeid=%s">\n'
                '        <input type="submit" name="BtLettura" id="BtLettura" value="Lettura">\n'
                '      </form>\n    </div>\n' % html.escape(codeid) + esito))
        self.rispondi(pagina("<p>Non trovata</p>"), 404)

    # ---- VLT portal ----
    def pagina_vlt(self, metodo, url, cfg, ritardo):
        if url.path.startswith("/portaleVLT/img/"):
            # One transparent pixel, kept by the browser, so that a long list loads it once.
            dati = base64.b64decode("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")
            self.send_response(200)
            self.send_header("Content-Type", "image/gif")
            self.send_header("Cache-Control", "max-age=3600")
            self.send_header("Content-Length", str(len(dati)))
            self.end_headers()
            self.wfile.write(dati)
            return
        if url.path == "/portaleVLT/login.htm":
            if metodo == "POST":
                conta("eventi", "Submit")
                cookie = self.accesso(self.modulo(), "nome", "password")
                if cookie and cfg.get("altroutente"):
                    s = cookie[0][1].split(";")[0].split("=")[1]
                    sessioni.discard(s)
                    sospesi.add(s)
                    return self.rispondi(pagina(
                        "    <p>uN aLtRo UtEnTe risulta collegato con questo account.</p>\n"
                        '    <form method="post" action="/portaleVLT/chiudisessione.htm">'
                        '<input type="hidden" name="attesa" value="%s">'
                        '<input type="checkbox" name="killSessionCheck" id="killSessionCheck" value="1">'
                        '<input type="submit" name="Submit" value="Continua"></form>' % s))
                if cookie:
                    return self.rimanda("/portaleVLT/home.htm", cookie)
            else:
                conta("paginelogin")
                if contatori["paginelogin"] <= cfg.get("lentifino", contatori["paginelogin"]):
                    ritardo = float(cfg.get("ritardologin", ritardo))
            campi = ('<form method="post" action="/portaleVLT/login.htm">'
                     '<input type="text" name="nome" id="nome">'
                     '<input type="password" name="password" id="password">'
                     '<input type="submit" name="Submit" value="Entra"></form>')
            return self.rispondi(pagina(tardi("login", campi, ritardo)))
        if url.path == "/portaleVLT/chiudisessione.htm" and metodo == "POST":
            campi = self.modulo()
            if campi.get("killSessionCheck"):
                conta("eventi", "killSessionCheck")
            conta("eventi", "Submit")
            s = campi.get("attesa", "")
            if campi.get("killSessionCheck") and s in sospesi:
                sospesi.discard(s)
                sessioni.add(s)
                return self.rimanda("/portaleVLT/home.htm", [("Set-Cookie", "sessione=%s; Path=/; Secure" % s)])
            return self.rimanda("/portaleVLT/login.htm")
        if url.path == "/portaleVLT/logout.htm":
            conta("logout")
            sessioni.discard(self.sessione())
            return self.rispondi(pagina("    <p>Arrivederci</p>"))
        if not self.sessione():
            return self.rimanda("/portaleVLT/login.htm")
        if url.path == "/portaleVLT/home.htm":
            return self.rispondi(pagina("    <p>Portale VLT</p>"))
        if url.path == "/portaleVLT/richiestaAWP.htm":
            return self.richieste_vlt(metodo, cfg)
        if url.path == "/portaleVLT/anagrafica.htm":
            script = ("      function invia_richiestaApp(tipo) { document.getElementById('tipo').value = tipo;"
                      " document.forms['ricerca'].submit(); }\n"
                      "      function show_hide(righe) { for (var i = 0; i < righe.length; ++i) {"
                      " var r = document.getElementById(righe[i]); if (r) r.style.display = ''; } }")
            risultato = ""
            if metodo == "POST":
                campi = self.modulo()
                conta("richieste")
                conta("codici", campi.get("filtro_codice", ""))
                forma = cfg.get("vlt", {}).get(campi.get("filtro_codice", ""), "zero")
                if forma == "zero":
                    risultato = "    <p><b>0</b> elementi individuati</p>\n"
                elif forma == "plurale":
                    risultato = "    <p><b>2</b> elementi individuati</p>\n"
                else:
                    righe = ('      <tr id="r1_InfoContatoriC0" style="display:none">\n'
                             '        <td>Contatori</td>\n      </tr>\n')
                    if forma.startswith("letto"):
                        _, data, cin, cout = forma.split("|")
                        celle = "".join('        <td class="dati_apparecchio">&nbsp;<b>%s</b></td>\n'
                                        % html.escape(c) for c in (data, cin, cout))
                        righe += ('      <tr id="r3_InfoLetturaTeleC0" style="display:none">\n' + celle +
                                  "      </tr>\n")
                    risultato = ("    <p><b>1</b> elemento individuato</p>\n    <table>\n" + righe +
                                 "    </table>\n")
            return self.rispondi(pagina(
                '    <form name="ricerca" method="post" action="/portaleVLT/anagrafica.htm">\n'
                '      <input type="hidden" name="tipo" id="tipo">\n'
                '      <input type="text" name="filtro_codice" id="filtro_codice">\n    </form>\n' + risultato,
                script))
        self.rispondi(pagina("<p>Non trovata</p>"), 404)


    def richieste_vlt(self, metodo, cfg):
        s = self.sessione()
        if metodo == "POST":
            campi = self.modulo()
            if campi.get("azione") == "cancella":
                conta("eventi", "deleteAllRequest")
                richieste[s] = {"codici": [], "viste": -1}
            elif campi.get("azione") == "inserisci":
                codeid = campi.get("codeid", "")
                conta("eventi", "codeid=" + codeid)
                codici = [c for c in codeid.replace("\r\n", "\n").split("\n") if c]
                richieste[s] = {"codici": codici, "viste": -1}
            return self.rimanda("/portaleVLT/richiestaAWP.htm")
        elenco = richieste.setdefault(s, {"codici": [], "viste": -1})
        if elenco["codici"]:
            elenco["viste"] += 1
        attesa = '<td><img src="img/wait_small.gif"></td>'
        ok = '<td><img title="Risposta OK" src="img/normok.png"></td>'
        ko = '<td colspan="7"><img title="Risposta KO" src="img/normko.png"></td>'
        righe = []
        for codice in elenco["codici"]:
            forme = cfg.get("richieste", {}).get(codice, ["attesa"])
            forma = forme[min(elenco["viste"], len(forme) - 1)].split("|")
            c = "<td>%s</td><td>VLT</td><td>inviata</td>" % html.escape(codice)
            if forma[0] == "ok":
                c += "<td>%s</td><td>letta</td><td>%s</td><td>%s</td>" % tuple(map(html.escape, forma[1:4])) + ok
            elif forma[0] == "corta":
                c += "<td>%s</td><td>letta</td><td>%s</td>" % tuple(map(html.escape, forma[1:3])) + ok
            elif forma[0] == "ko":
                c += "<td>%s</td>" % html.escape(forma[1]) + ko
            else:
                c += "<td></td><td>in corso</td><td></td><td></td>" + attesa
            righe.append("<tr>" + c + "</tr>")
        for i in range(int(cfg.get("righeextra", 0))):
            righe.append("<tr><td>X%d</td><td>VLT</td><td>inviata</td><td>05/03/2013 09:07</td><td>letta</td>"
                         "<td>100</td><td>200</td>%s</tr>" % (i, ok))
        titolo = "" if cfg.get("senzaelenco") else "      <p>Richiesta in corso</p>\n"
        fine = "<p>fine</p>" if cfg.get("senzafine") else "<br>"
        script = ("      function mostra(id) { document.getElementById('view_richieste').style.display ="
                  " id == 'view_richieste' ? '' : 'none'; document.getElementById('insert_richieste')"
                  ".style.display = id == 'insert_richieste' ? '' : 'none'; }\n"
                  "      function deleteAllRequest() { document.forms['cancella'].submit(); }\n"
                  "      function inserisci_richiesta() { document.forms['inserisci'].submit(); }")
        corpo = ('    <span id="view_richieste-tab" onclick="mostra(\'view_richieste\')">Elenco</span>\n'
                 '    <span id="insert_richieste-tab" onclick="mostra(\'insert_richieste\')">Nuove</span>\n'
                 '    <div id="view_richieste">\n' + titolo +
                 "      <table><tbody>\n<tr><th>Codice</th><th>Tipo</th><th>Inviata</th><th>Data</th>"
                 "<th>Stato</th><th>In</th><th>Out</th><th>Esito Aams</th></tr>" + "".join(righe) +
                 "</tbody></table>" + fine + "\n    </div>\n"
                 '    <div id="insert_richieste" style="display:none">\n'
                 '      <form name="inserisci" method="post" action="/portaleVLT/richiestaAWP.htm">'
                 '<input type="hidden" name="azione" value="inserisci">'
                 '<textarea name="codeid" id="codeid"></textarea></form>\n    </div>\n'
                 '    <form name="cancella" method="post" action="/portaleVLT/richiestaAWP.htm">'
                 '<input type="hidden" name="azione" value="cancella"></form>')
        self.rispondi(pagina(corpo, script))


def servi(nome):
    classe = type("Gestore_" + nome, (Gestore,), {"portale": nome})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), classe)
    contesto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contesto.load_cert_chain(CERT, KEY)
    server.socket = contesto.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


with open(os.path.join(os.path.dirname(CONFIG), "contatori.json"), "w", encoding="utf-8") as f:
    json.dump(contatori, f)
porte = [servi(n) for n in ("sito", "awp", "vlt")]
with open(PORTFILE + ".tmp", "w") as f:
    f.write(" ".join(map(str, porte)))
os.replace(PORTFILE + ".tmp", PORTFILE)
while True:
    time.sleep(3600)
