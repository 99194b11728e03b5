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
        var figli = n.content ? n.content.childNodes : n.childNodes;
        if (nome === 'TBODY' && n.attributes.length === 0 && n.firstChild && n.firstChild.nodeType === 1) {
            for (var j = 0; j < figli.length; ++j)
                nodo(figli[j], out);
            return;
        }
        var s = '<' + nome;
        for (var i = 0; i < n.attributes.length; ++i) {
            var a = n.attributes[i];
            // A style emptied by a script is not written, as the old browser did not.
            if (a.name === 'style' && a.value.trim() === '')
                continue;
            s += ' ' + (nomi[a.name] || a.name) + '=' + valore(a.value);
        }
        out.push(s + '>');
        if (vuoti[nome])
            return;
        for (var k = 0; k < figli.length; ++k)
            nodo(figli[k], out);
        out.push('</' + nome + '>');
    }
    if (!document.body)
        return null;
    var out = [];
    nodo(document.body, out);
    return out.join('');
})()
