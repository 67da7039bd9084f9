// The page's side of the late-bound bridge: objects handed out by number,
// members found by name without regard to case, collections read as the
// older browsers' ones (coll(i), coll("name"), coll("name", i)).
(function () {
    if (window.__qv) return;
    var refs = [null], ids = new Map(), names = new WeakMap();
    var doc = Math.random().toString(36).slice(2);
    function isAll(v) { return typeof HTMLAllCollection !== 'undefined' && v instanceof HTMLAllCollection; }
    function isColl(v) {
        return isAll(v) || v instanceof HTMLCollection || v instanceof NodeList;
    }
    function obj(v) {
        var i = ids.get(v);
        if (i === undefined) { i = refs.length; refs.push(v); ids.set(v, i); }
        return {k: 'o', id: i, c: isColl(v) ? 1 : 0, t: Object.prototype.toString.call(v).slice(8, -1)};
    }
    function wrap(v) {
        if (isAll(v)) return obj(v);
        if (v === null) return {k: 'n'};
        if (v === undefined) return {k: 'u'};
        var t = typeof v;
        if (t === 'object' || t === 'function') return obj(v);
        if (t === 'number' || t === 'string' || t === 'boolean') return {k: 'v', v: v};
        return {k: 'v', v: String(v)};
    }
    function arg(a) { return (a !== null && typeof a === 'object' && 'o' in a) ? refs[a.o] : a; }
    function key(o, name) {
        if (name in o) return name;
        var l = name.toLowerCase();
        var p = Object.getPrototypeOf(o);
        var m = p ? names.get(p) : undefined;
        if (p && !m) {
            m = {};
            for (var q = p; q; q = Object.getPrototypeOf(q))
                Object.getOwnPropertyNames(q).forEach(function (n) {
                    var ln = n.toLowerCase();
                    if (!(ln in m)) m[ln] = n;
                });
            names.set(p, m);
        }
        if (m && l in m) return m[l];
        for (var n in o) if (n.toLowerCase() === l) return n;
        return null;
    }
    function item(c, a, b) {
        var r;
        if (typeof a === 'number') r = c[a];
        else { a = String(a); r = c.namedItem ? c.namedItem(a) : c[a]; }
        if (r === undefined) r = null;
        if (b !== undefined && b !== null && r && isColl(r)) r = r[b] === undefined ? null : r[b];
        return r;
    }
    var alias = {parentwindow: 'defaultView', classname: 'className'};
    function op(d, id, name, kind, args) {
        if (d !== doc) return {k: 'e', n: 70};
        try {
            var o = refs[id];
            if (o === undefined) return {k: 'e', n: 424};
            args = args.map(arg);
            var l = name.toLowerCase();
            if (name === '' || (isColl(o) && (l === 'item' || l === 'nameditem'))) {
                if (isColl(o)) return wrap(item(o, args[0], args[1]));
                return {k: 'e', n: 438};
            }
            if (l === 'sourceindex' && o instanceof Element)
                return wrap(Array.prototype.indexOf.call(document.all, o));
            // An element's own all: the elements inside it, in document order.
            if (l === 'all' && o instanceof Element) {
                var inside = o.getElementsByTagName('*');
                return wrap(args.length ? item(inside, args[0], args[1]) : inside);
            }
            var k = alias[l] || key(o, name);
            if (kind & 12) {
                o[k === null ? name : k] = args[args.length - 1];
                return {k: 'u'};
            }
            if (k === null) return {k: 'e', n: 438};
            var v = o[k];
            if (typeof v === 'function' && l.slice(0, 2) !== 'on') {
                var r = wrap(v.apply(o, args));
                r.f = 1;
                return r;
            }
            if (args.length && isColl(v)) return wrap(item(v, args[0], args[1]));
            return wrap(v);
        } catch (e) {
            return {k: 'e', n: 0, m: String(e && e.message || e)};
        }
    }
    window.__qv = {
        doc: doc, op: op,
        root: function () { var w = wrap(document); w.d = doc; return w; }
    };
})();
