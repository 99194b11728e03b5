// The body of the document written as the old embedded browser wrote its outer markup: tag names in upper
// case, attribute names as the DOM has them, values bare when they hold only letters, digits, "_" and "-",
// CR LF line ends, the four entities, void elements without end tag, no TBODY the parser added (one without
// attributes whose first child is an element: a page that writes its own puts a line break after it).
(function () {
    var vuoti = {AREA: 1, BASE: 1, BR: 1, COL: 1, EMBED: 1, HR: 1, IMG: 1, INPUT: 1, LINK: 1, META: 1,
                 PARAM: 1, SOURCE: 1, TRACK: 1, WBR: 1};
    var grezzi = {SCRIPT: 1, STYLE: 1};
    var nomi = {colspan: 'colSpan', rowspan: 'rowSpan', cellpadding: 'cellPadding',
                cellspacing: 'cellSpacing', maxlength: 'maxLength', readonly: 'readOnly',
                tabindex: 'tabIndex', bgcolor: 'bgColor', valign: 'vAlign', accesskey: 'accessKey',
                nowrap: 'noWrap', frameborder: 'frameBorder', usemap: 'useMap'};
    function righe(t) { return t.replace(/\r\n|\r|\n/g, '\r\n'); }
    function testo(t) {
        return righe(t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
                         .replace(/\u00a0/g, '&nbsp;'));
    }
    function valore(v) {
        if (/^[A-Za-z0-9_-]+$/.test(v))
            return v;
        return '"' + righe(v.replace(/&/g, '&amp;').replace(/"/g, '&quot;')) + '"';
    }
    // The children walked by their links: a page of many rows makes no list object per element.
    function figli(n, out) {
        var c = n.content && n.content.nodeType === 11 ? n.content : n;
        for (var f = c.firstChild; f; f = f.nextSibling)
            nodo(f, out);
    }
    function nodo(n, out) {
        if (n.nodeType === 3) {
            var p = n.parentNode;
            out.push(p && grezzi[p.nodeName] ? righe(n.data) : testo(n.data));
            return;
        }
        if (n.nodeType === 8) {
            out.push('<!--' + righe(n.data) + '-->');
            return;
        }
        if (n.nodeType !== 1)
            return;
        var nome = n.nodeName.toUpperCase();
        var attributi = n.hasAttributes() ? n.getAttributeNames() : [];
        if (nome === 'TBODY' && attributi.length === 0 && n.firstChild && n.firstChild.nodeType === 1) {
            figli(n, out);
            return;
        }
        var s = '<' + nome;
        for (var i = 0; i < attributi.length; ++i) {
            var a = attributi[i];
            var v = n.getAttribute(a);
            // A style emptied by a script is not written, as the old browser did not.
            if (a === 'style' && v.trim() === '')
                continue;
            s += ' ' + (nomi[a] || a) + '=' + valore(v);
        }
        out.push(s + '>');
        if (vuoti[nome])
            return;
        figli(n, out);
        out.push('</' + nome + '>');
    }
    if (!document.body)
        return null;
    var out = [];
    nodo(document.body, out);
    return out.join('');
})()
