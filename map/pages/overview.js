(function () {
'use strict';
// What the program hands the page, as one JSON object: the ground under the
// fields, the prefix of the lines it reads back, the zoom of the labels and
// the page's words in the user's language.
var PAGE = JSON.parse(document.querySelector('meta[name="quenth-page-data"]').content);
var BASE = PAGE.base, PREFIX = PAGE.messagePrefix, LABEL_ZOOM = PAGE.labelZoom, T = PAGE.texts;
document.title = T.title;
var Q = window.overview = {
  count: 0, batches: 0, done: false, drawn: false, labels: 0, colouring: 'customer', boxMode: false,
  legend: [], items: [], overlapping: {}, overlaps: 0, boxed: {}, boxedCount: 0, printing: false,
  west: Infinity, south: Infinity, east: -Infinity, north: -Infinity,  // of all fields, in degrees
  timing: { add: 0, draw: 0, draws: 0 }  // milliseconds spent making fields of batches and drawing
};
function send(message) { console.log(PREFIX + JSON.stringify(message)); }
// Names as shown: without the marks that turn the direction of the text, so
// that a name cannot reorder what follows it on a label or in the legend.
function shown(text) { return String(text).replace(/[\u202a-\u202e\u2066-\u2069]/g, ''); }

var map = L.map('map', { preferCanvas: true, boxZoom: false, zoomControl: true, minZoom: 1, maxZoom: 22 });
Q.map = map;
map.attributionControl.setPrefix('Leaflet');
var renderer = L.canvas({ padding: 0.5 });

// The ground: tiles, or a grid of lines labelled in degrees.
var Grid = L.GridLayer.extend({
  createTile: function (coords) {
    var tile = document.createElement('canvas');
    var size = this.getTileSize();
    tile.width = size.x; tile.height = size.y;
    var ctx = tile.getContext('2d');
    ctx.fillStyle = '#f4f3ee'; ctx.fillRect(0, 0, size.x, size.y);
    ctx.strokeStyle = '#c9c6bb'; ctx.lineWidth = 1;
    ctx.beginPath(); ctx.moveTo(0.5, 0); ctx.lineTo(0.5, size.y); ctx.moveTo(0, 0.5); ctx.lineTo(size.x, 0.5);
    ctx.stroke();
    var nw = this._map.unproject(coords.scaleBy(size), coords.z);
    var decimals = Math.min(7, Math.max(0, Math.ceil(Math.log(Math.pow(2, coords.z) / 360) / Math.LN10) + 1));
    ctx.fillStyle = '#8a877c'; ctx.font = '10px sans-serif';
    ctx.fillText(nw.lat.toFixed(decimals) + '°', 4, 13);
    ctx.fillText(nw.lng.toFixed(decimals) + '°', 4, 26);
    return tile;
  }
});
if (BASE.url) {
  var tileOptions = { attribution: BASE.attribution, minZoom: BASE.minZoom, maxNativeZoom: BASE.maxZoom, maxZoom: 22 };
  if (BASE.bounds) tileOptions.bounds = [[BASE.bounds[1], BASE.bounds[0]], [BASE.bounds[3], BASE.bounds[2]]];
  var tiles = L.tileLayer(BASE.url, tileOptions).addTo(map);
} else {
  new Grid({ attribution: BASE.attribution }).addTo(map);
}
L.control.scale({ imperial: false, maxWidth: 160 }).addTo(map);
map.setView([35, 105], 4);

// Colours: a fixed palette in order of first appearance; payment by state.
var PALETTE = ['#1f77b4', '#ff7f0e', '#2ca02c', '#9467bd', '#8c564b', '#e377c2', '#17becf', '#bcbd22',
               '#393b79', '#637939', '#8c6d31', '#843c39'];
var GREY = '#9e9e9e';
var PAYMENT = {};
PAYMENT[T.paid] = '#2ca02c'; PAYMENT[T.partlyPaid] = '#ff9f1a'; PAYMENT[T.unpaid] = '#d62728'; PAYMENT[T.noDue] = GREY;
var order = { customer: {}, work: {} }, orderCount = { customer: 0, work: 0 };
function category(p, how) {
  if (how === 'payment') return p.due <= 0 ? T.noDue : p.paid >= p.due ? T.paid : p.paid > 0 ? T.partlyPaid : T.unpaid;
  if (how === 'work') return p.w || T.noWork;
  return p.c || T.noCustomer;
}
function colour(name, how) {
  if (how === 'payment') return PAYMENT[name];
  if (name.charAt(0) === '（' || name === T.noWork || name === T.noCustomer) return GREY;
  var seen = order[how];
  if (!(name in seen)) seen[name] = orderCount[how]++;
  return PALETTE[seen[name] % PALETTE.length];
}
// The outline tells, before the colour: the clicked field black, the fields
// in the box blue, an area overlapping another red and dashed (a fill is
// never dashed, so it reads apart from the red of 未收款).
var SELECTED = '#000000', BOXED = '#0060c0', OVERLAP = '#ff0000';
function restyleItem(item) {
  var c = colour(category(item.p, Q.colouring), Q.colouring);
  var overlapping = Q.overlapping[item.x] === true;
  var selected = !Q.printing && item === Q.selected, boxed = !Q.printing && Q.boxed[item.x] === true;
  item.fill = c;
  item.outline = selected ? SELECTED : boxed ? BOXED : overlapping ? OVERLAP : c;
  item.dashed = !selected && !boxed && overlapping;
  item.weight = selected || boxed || overlapping ? 3 : item.k === 2 ? 2.5 : 1.5;
}
// The field of an index (its place among all the fields sent), or undefined.
function itemOf(index) {
  for (var i = Math.min(index, Q.items.length - 1); i >= 0; --i)
    if (Q.items[i].x <= index) return Q.items[i].x === index ? Q.items[i] : undefined;
  return undefined;
}
Q.outlineOf = function (index) {
  var item = itemOf(index);
  return item ? item.outline : null;
};

// Web Mercator at zoom 0 (256 pixels round the world), as Leaflet projects.
var R2D = Math.PI / 180, MAX_LAT = 85.0511287798;
function projectX(lng) { return 256 * (lng / 360 + 0.5); }
function projectY(lat) {
  var s = Math.sin(Math.max(Math.min(MAX_LAT, lat), -MAX_LAT) * R2D);
  return 256 * (0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI));
}

// The fields are no Leaflet layers: one canvas draws them all, one path per
// look, so that 100,000 outlines draw in one pass.  Leaflet's canvas
// renderer places, pans and zooms the canvas; the drawing is ours.
var FieldCanvas = L.Canvas.extend({
  _initContainer: function () {
    L.Canvas.prototype._initContainer.call(this);
    this._container.style.pointerEvents = 'none';
  },
  _updatePaths: function () { if (!this._postponeUpdatePaths) this._redraw(); },
  _draw: function () { this._redraw(); },
  requestRedraw: function () {
    this._redrawRequest = this._redrawRequest || L.Util.requestAnimFrame(this._redraw, this);
  },
  _redraw: function () {
    if (this._redrawRequest) L.Util.cancelAnimFrame(this._redrawRequest);
    this._redrawRequest = null;
    if (!this._map || !this._bounds) return;
    var ctx = this._ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, this._container.width, this._container.height);
    ctx.restore();
    var started = performance.now();
    drawFields(ctx, this._map, this._bounds);
    Q.timing.draw += performance.now() - started;
    Q.timing.draws++;
  }
});

function trace(ctx, item, scale, ox, oy) {
  var c = item.c;
  if (item.k === 3) {
    var at = 2 * item.parts[0], px = c[at] * scale - ox, py = c[at + 1] * scale - oy;
    ctx.moveTo(px + 5, py);
    ctx.arc(px, py, 5, 0, 2 * Math.PI);
    return;
  }
  // Smaller than two pixels: a dot.
  if ((item.maxX - item.minX) * scale < 2 && (item.maxY - item.minY) * scale < 2) {
    ctx.rect(item.minX * scale - ox, item.minY * scale - oy, 2, 2);
    return;
  }
  var parts = item.parts;
  for (var r = 0; r < parts.length; ++r) {
    var from = parts[r], to = r + 1 < parts.length ? parts[r + 1] : item.end;
    ctx.moveTo(c[2 * from] * scale - ox, c[2 * from + 1] * scale - oy);
    for (var v = from + 1; v < to; ++v) ctx.lineTo(c[2 * v] * scale - ox, c[2 * v + 1] * scale - oy);
    if (item.k === 1) ctx.closePath();
  }
}

function drawFields(ctx, map, b) {
  var scale = Math.pow(2, map.getZoom()), o = map.getPixelOrigin();
  var minX = (b.min.x + o.x) / scale, minY = (b.min.y + o.y) / scale;
  var maxX = (b.max.x + o.x) / scale, maxY = (b.max.y + o.y) / scale;
  // The fields in view by look; the thick outlines (overlaps, the selection) last, on top.
  var groups = {}, keys = [];
  for (var i = 0; i < Q.items.length; ++i) {
    var it = Q.items[i];
    if (it.maxX < minX || it.minX > maxX || it.maxY < minY || it.minY > maxY) continue;
    var key = it.weight + '|' + it.k + '|' + it.fill + '|' + it.outline + '|' + (it.dashed ? 1 : 0);
    var group = groups[key];
    if (!group) { group = groups[key] = []; group.look = it; keys.push(key); }
    group.push(it);
  }
  keys.sort(function (a, b) { return parseFloat(a) - parseFloat(b); });
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  // Each look traced once; then all fills, all halos and all outlines, so
  // that a neighbour's fill or halo never covers an outline.  The white halo
  // keeps every outline readable on a base map of its own colour.
  var paths = keys.map(function (key) {
    var group = groups[key], path = new Path2D();
    for (var i = 0; i < group.length; ++i) trace(path, group[i], scale, o.x, o.y);
    return { look: group.look, path: path };
  });
  paths.forEach(function (g) {
    if (g.look.k === 2) return;
    ctx.globalAlpha = g.look.k === 3 ? 0.8 : 0.35;
    ctx.fillStyle = g.look.fill;
    ctx.fill(g.path, 'evenodd');
  });
  ctx.globalAlpha = 0.85;
  ctx.strokeStyle = '#ffffff';
  paths.forEach(function (g) {
    ctx.lineWidth = g.look.weight + 2.5;
    ctx.stroke(g.path);
  });
  ctx.globalAlpha = 1;
  paths.forEach(function (g) {
    ctx.setLineDash(g.look.dashed ? [6, 4] : []);
    ctx.strokeStyle = g.look.outline;
    ctx.lineWidth = g.look.weight;
    ctx.stroke(g.path);
  });
  ctx.setLineDash([]);
}

var fieldCanvas = new FieldCanvas({ padding: 0.2 });
map.addLayer(fieldCanvas);

// A batch of fields (OverviewAddScript): values is the text of a JSON
// object of columns (from: the index of its first field), vertices base64
// of zigzag variable-length integers (per field its lines, per line its
// vertices, per vertex the step from the one before in millionths of a
// degree).  The outlines are projected once into one array for the batch;
// bounds in degrees (w s e n) and projected.
Q.add = function (values, vertices) {
  var started = performance.now();
  var v = JSON.parse(values), bytes = atob(vertices), at = 0;
  function next() {
    var value = 0, scale = 1, b;
    do { b = bytes.charCodeAt(at++); value += (b & 127) * scale; scale *= 128; } while (b & 128);
    return value % 2 ? -(value + 1) / 2 : value / 2;
  }
  var c = new Float64Array(2 * v.vertices), n = 0, x = 0, y = 0;
  for (var i = 0; i < v.k.length; ++i) {
    var first = n, parts = new Array(next());
    var west = Infinity, south = Infinity, east = -Infinity, north = -Infinity;
    for (var l = 0; l < parts.length; ++l) {
      parts[l] = n;
      for (var m = next(); m > 0; --m, ++n) {
        x += next();
        y += next();
        var lng = x / 1e6, lat = y / 1e6;
        c[2 * n] = projectX(lng);
        c[2 * n + 1] = projectY(lat);
        if (lng < west) west = lng;
        if (lng > east) east = lng;
        if (lat < south) south = lat;
        if (lat > north) north = lat;
      }
    }
    if (n === first) continue;
    var p = { k: v.k[i], c: v.ct[v.c[i]], w: v.wt[v.w[i]], l: v.l[i], mu: v.mu[i], due: v.due[i], paid: v.paid[i] };
    var item = { x: v.from + i, p: p, k: p.k, c: c, end: n, parts: parts, w: west, s: south, e: east, n: north,
                 minX: projectX(west), maxX: projectX(east), minY: projectY(north), maxY: projectY(south) };
    restyleItem(item);
    Q.items.push(item);
    if (west < Q.west) Q.west = west;
    if (east > Q.east) Q.east = east;
    if (south < Q.south) Q.south = south;
    if (north > Q.north) Q.north = north;
  }
  Q.count = Q.items.length;
  Q.batches++;
  Q.timing.add += performance.now() - started;
  // While the batches come, the canvas catches up on a frame now and then.
  if (!Q.loadingRedraw) {
    Q.loadingRedraw = setTimeout(function () { Q.loadingRedraw = null; fieldCanvas.requestRedraw(); }, 300);
  }
  return Q.count;
};
function centreOf(item) { return L.latLng((item.s + item.n) / 2, (item.w + item.e) / 2); }

function restyle() {
  for (var i = 0; i < Q.items.length; ++i) restyleItem(Q.items[i]);
  fieldCanvas.requestRedraw();
  legend();
}

// The legend: each category with its colour and count.
var legendControl = L.control({ position: 'bottomright' });
legendControl.onAdd = function () {
  var div = L.DomUtil.create('div', 'ov-legend');
  L.DomEvent.disableClickPropagation(div);
  return div;
};
legendControl.addTo(map);
function escapeHtml(text) {
  return String(text).replace(/[&<>"]/g, function (c) { return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]; });
}
var TITLES = { customer: T.byCustomer, payment: T.byPayment, work: T.byWork };
function legend() {
  var counts = {}, names = [];
  for (var i = 0; i < Q.items.length; ++i) {
    var name = category(Q.items[i].p, Q.colouring);
    if (!(name in counts)) { counts[name] = 0; names.push(name); }
    counts[name]++;
  }
  names.sort(function (a, b) { return counts[b] - counts[a] || (a < b ? -1 : a > b ? 1 : 0); });
  Q.legend = names.map(function (n) { return { name: n, colour: colour(n, Q.colouring), count: counts[n] }; });
  var first = Q.legend.slice(0, 14);
  var html = '<b>' + escapeHtml(TITLES[Q.colouring]) + '</b>';
  first.forEach(function (e) {
    html += '<div><i style="background:' + e.colour + '"></i>' + escapeHtml(shown(e.name)) + ' (' + e.count + ')</div>';
  });
  if (Q.legend.length > first.length) html += '<div>' + escapeHtml(T.more.replace('%1', Q.legend.length - first.length)) + '</div>';
  if (Q.overlaps) html += '<div><i class="ov-overlap"></i>' + escapeHtml(T.overlaps) + ' (' + Q.overlaps + ')</div>';
  if (Q.boxedCount) html += '<div><i class="ov-boxed"></i>' + escapeHtml(T.boxed) + ' (' + Q.boxedCount + ')</div>';
  legendControl.getContainer().innerHTML = html;
}
Q.setColouring = function (how) { Q.colouring = how; restyle(); return Q.legend.length; };

// Labels only from a zoom on and only for the fields in view, a few hundred
// at most; the larger fields first, and a label that would cover one
// already placed is left out.
var labels = L.layerGroup().addTo(map);
var MAX_LABELS = 400, LABEL_LINE = 13, LABEL_GAP = 2, CELL = 64;
var measure = document.createElement('canvas').getContext('2d');
measure.font = '11px "Noto Sans CJK SC", sans-serif';
function updateLabels() {
  labels.clearLayers();
  Q.labels = 0;
  Q.labelBoxes = [];
  if ((Q.printing ? Q.print.zoom : map.getZoom()) < LABEL_ZOOM) return;
  var view = map.getBounds(), inView = [];
  for (var i = 0; i < Q.items.length; ++i) {
    var item = Q.items[i];
    if (item.e < view.getWest() || item.w > view.getEast() || item.n < view.getSouth() || item.s > view.getNorth())
      continue;
    inView.push(item);
  }
  inView.sort(function (a, b) { return (b.maxX - b.minX) * (b.maxY - b.minY) - (a.maxX - a.minX) * (a.maxY - a.minY) || a.x - b.x; });
  // The boxes placed, by cells of the screen they reach.
  var cells = {};
  function cellsOf(r, visit) {
    for (var cx = Math.floor(r[0] / CELL); cx <= Math.floor(r[2] / CELL); ++cx)
      for (var cy = Math.floor(r[1] / CELL); cy <= Math.floor(r[3] / CELL); ++cy)
        if (visit(cx + ',' + cy)) return true;
    return false;
  }
  for (var j = 0; j < inView.length && Q.labels < MAX_LABELS; ++j) {
    var it = inView[j], lines = [shown(it.p.l)];
    if (it.p.k === 1) lines.push(T.mu.replace('%1', it.p.mu.toFixed(2)));
    var width = 0;
    lines.forEach(function (line) { width = Math.max(width, measure.measureText(line).width); });
    var at = map.latLngToContainerPoint(centreOf(it)), h = lines.length * LABEL_LINE;
    var r = [at.x - width / 2 - LABEL_GAP, at.y - h / 2 - LABEL_GAP, at.x + width / 2 + LABEL_GAP, at.y + h / 2 + LABEL_GAP];
    var covers = cellsOf(r, function (cell) {
      return (cells[cell] || []).some(function (o) { return r[0] < o[2] && o[0] < r[2] && r[1] < o[3] && o[1] < r[3]; });
    });
    if (covers) continue;
    cellsOf(r, function (cell) { (cells[cell] = cells[cell] || []).push(r); return false; });
    L.marker(centreOf(it), { interactive: false, keyboard: false,
      icon: L.divIcon({ className: 'ov-label', html: lines.map(escapeHtml).join('<br>'), iconSize: null }) }).addTo(labels);
    Q.labelBoxes.push(r);
    Q.labels++;
  }
}
map.on('moveend', updateLabels);

Q.fit = function () {
  if (Q.count) map.fitBounds([[Q.south, Q.west], [Q.north, Q.east]], { padding: [24, 24], maxZoom: 18, animate: false });
};
Q.finish = function (fit) {
  Q.done = true;
  legend();
  if (Q.loadingRedraw) { clearTimeout(Q.loadingRedraw); Q.loadingRedraw = null; }
  var draws = Q.timing.draws;
  if (fit) Q.fit();
  // A fit that moved the map drew it already.
  if (Q.timing.draws === draws) fieldCanvas._redraw();
  updateLabels();
  // The canvas draws on the next frame; the frame after it is on screen.
  requestAnimationFrame(function () {
    requestAnimationFrame(function () { Q.drawn = true; send({ type: 'drawn', count: Q.count }); });
  });
  return Q.count;
};
Q.setOverlapping = function (indexes) {
  Q.overlapping = {};
  indexes.forEach(function (x) { Q.overlapping[x] = true; });
  Q.overlaps = Q.items.filter(function (it) { return Q.overlapping[it.x] === true; }).length;
  restyle();
  return indexes.length;
};

// A click on a field: it is selected and told by its index (the program knows the rest).
function select(item) {
  var before = Q.selected;
  Q.selected = item;
  if (before) restyleItem(before);
  if (item) restyleItem(item);
  fieldCanvas.requestRedraw();
}
// The field under a point: the last drawn first; an area by its inside, a
// line by its course, a point or a dot by a few pixels round it.
function near(ax, ay, bx, by, x, y, tolerance) {
  var dx = bx - ax, dy = by - ay, t = dx || dy ? ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy) : 0;
  t = Math.max(0, Math.min(1, t));
  var ex = ax + t * dx - x, ey = ay + t * dy - y;
  return ex * ex + ey * ey <= tolerance * tolerance;
}
function hits(it, x, y, scale, tolerance) {
  var at = 2 * it.parts[0];
  if (it.k === 3) return near(it.c[at], it.c[at + 1], it.c[at], it.c[at + 1], x, y, 7 / scale);
  if ((it.maxX - it.minX) * scale < 4 && (it.maxY - it.minY) * scale < 4) return true;
  var c = it.c, parts = it.parts, inside = false;
  for (var r = 0; r < parts.length; ++r) {
    var from = parts[r], to = r + 1 < parts.length ? parts[r + 1] : it.end;
    for (var v = from, w = to - 1; v < to; w = v++) {
      var xi = c[2 * v], yi = c[2 * v + 1], xj = c[2 * w], yj = c[2 * w + 1];
      if (it.k === 1 && ((yi > y) !== (yj > y)) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
      if ((it.k === 2 && v > from || it.k === 1) && near(xj, yj, xi, yi, x, y, tolerance)) return true;
    }
  }
  return inside;
}
function fieldAt(latlng) {
  var scale = Math.pow(2, map.getZoom()), x = projectX(latlng.lng), y = projectY(latlng.lat), tolerance = 4 / scale;
  for (var i = Q.items.length - 1; i >= 0; --i) {
    var it = Q.items[i], pad = it.k === 3 ? 7 / scale : tolerance;
    if (x < it.minX - pad || x > it.maxX + pad || y < it.minY - pad || y > it.maxY + pad) continue;
    if (hits(it, x, y, scale, tolerance)) return it;
  }
  return null;
}
map.on('click', function (e) {
  var item = fieldAt(e.latlng);
  if (!item) return;
  select(item);
  send({ type: 'click', index: item.x });
});
// Where a field is on screen (tests click there).
Q.pointOf = function (index) {
  var item = itemOf(index);
  if (!item) return null;
  var pt = map.latLngToContainerPoint(centreOf(item));
  return [pt.x, pt.y];
};

// Box selection: drag with Shift, or with the box mode on.
var box = null, boxStart = null;
function newBox(bounds) {
  return L.rectangle(bounds, { color: '#0060c0', weight: 1.5, dashArray: '5 4', fillOpacity: 0.08, interactive: false,
                               renderer: renderer }).addTo(map);
}
Q.selectBox = function (south, west, north, east) {
  var area = L.latLngBounds([south, west], [north, east]);
  if (box) box.setBounds(area);
  else box = newBox(area);
  var sums = { type: 'box', count: 0, mu: 0, due: 0, paid: 0, indexes: [] };
  Q.boxed = {};
  for (var i = 0; i < Q.items.length; ++i) {
    var item = Q.items[i];
    if (item.w < west || item.e > east || item.s < south || item.n > north) continue;
    sums.count++;
    sums.mu += item.p.mu;
    sums.due += item.p.due;
    sums.paid += item.p.paid;
    sums.indexes.push(item.x);
    Q.boxed[item.x] = true;
  }
  Q.boxedCount = sums.count;
  restyle();
  send(sums);
  return sums;
};
// With the box mode on a drag draws the box: the map does not pan under it.
Q.setBoxMode = function (on) {
  Q.boxMode = on;
  map.getContainer().style.cursor = on ? 'crosshair' : '';
  if (on) map.dragging.disable();
  else map.dragging.enable();
  return on;
};
var container = map.getContainer();
function boxMove(ev) {
  if (box) box.setBounds(L.latLngBounds(boxStart, map.mouseEventToLatLng(ev)));
}
var boxJustEnded = false;
function boxEnd(ev) {
  document.removeEventListener('mousemove', boxMove, true);
  document.removeEventListener('mouseup', boxEnd, true);
  if (!box) return;
  // The click the release makes is the box's, not a field's.
  boxJustEnded = true;
  setTimeout(function () { boxJustEnded = false; }, 0);
  boxMove(ev);
  var b = box.getBounds();
  Q.selectBox(b.getSouth(), b.getWest(), b.getNorth(), b.getEast());
}
container.addEventListener('click', function (ev) {
  if (!boxJustEnded) return;
  boxJustEnded = false;
  ev.stopPropagation();
}, true);
function boxStarts(ev) {
  return ev.button === 0 && (Q.boxMode || ev.shiftKey) && !(ev.target.closest && ev.target.closest('.leaflet-control'));
}
// Leaflet starts a pan on the pointer's press, before the mouse's: neither
// reaches it when a box starts (not cancelled, so that the mouse's follows).
container.addEventListener('pointerdown', function (ev) { if (boxStarts(ev)) ev.stopPropagation(); }, true);
container.addEventListener('mousedown', function (ev) {
  if (!boxStarts(ev)) return;
  ev.stopPropagation();
  ev.preventDefault();
  boxStart = map.mouseEventToLatLng(ev);
  if (box) map.removeLayer(box);
  box = newBox(L.latLngBounds(boxStart, boxStart));
  document.addEventListener('mousemove', boxMove, true);
  document.addEventListener('mouseup', boxEnd, true);
}, true);

// For the printed page: metres per screen pixel in the middle of the view.
Q.metresPerPixel = function () {
  var size = map.getSize(), y = size.y / 2, x = size.x / 2;
  return map.distance(map.containerPointToLatLng([x - 50, y]), map.containerPointToLatLng([x + 50, y])) / 100;
};

// The map for a printed page of the given width : height: no controls, no
// selection, no box, zoomed out (by a fraction of a level) so that all that
// was in view fits the page's shape, which is the crop (container pixels)
// the program takes.  Told by a "print" message once it is on screen;
// printMode(false) puts the view back as it was.
function whenTilesLoaded(then) {
  if (!tiles || !tiles.isLoading()) return then();
  var timer = setTimeout(loaded, 3000);
  function loaded() { clearTimeout(timer); tiles.off('load', loaded); then(); }
  tiles.on('load', loaded);
}
Q.printMode = function (on, aspect) {
  var c = map.getContainer();
  if (on && !Q.printing) {
    Q.print = { center: map.getCenter(), zoom: map.getZoom(), snap: map.options.zoomSnap };
    Q.printing = true;
    c.classList.add('ov-print');
    if (box) box.setStyle({ opacity: 0, fillOpacity: 0 });
    var size = map.getSize(), w = size.x, h = size.y, cw = w, ch = h;
    if (aspect > 0) { if (w / h > aspect) cw = h * aspect; else ch = w / aspect; }
    map.options.zoomSnap = 0;
    var fit = Math.min(cw / w, ch / h);
    if (fit < 1) map.setView(Q.print.center, Q.print.zoom + Math.log(fit) / Math.LN2, { animate: false });
    Q.print.crop = [(w - cw) / 2, (h - ch) / 2, cw, ch];
    restyle();
    updateLabels();
    fieldCanvas._redraw();
    var state = { crop: Q.print.crop, legend: Q.legend, metresPerPixel: Q.metresPerPixel(), overlaps: Q.overlaps,
                  attribution: BASE.attribution || '' };
    // The tiles of the new zoom in first (a few seconds at most).
    whenTilesLoaded(function () {
      requestAnimationFrame(function () { requestAnimationFrame(function () { send({ type: 'print', state: state }); }); });
    });
    return state;
  }
  if (!on && Q.printing) {
    Q.printing = false;
    c.classList.remove('ov-print');
    if (box) box.setStyle({ opacity: 1, fillOpacity: 0.08 });
    map.options.zoomSnap = Q.print.snap;
    map.setView(Q.print.center, Q.print.zoom, { animate: false });
    restyle();
    updateLabels();
  }
  return null;
};
Q.ready = true;
})();
