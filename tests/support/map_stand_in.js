// Stand-in for the map service's script interface, served to the map page in
// tests.  It draws a plain grid, the controls and the polylines into the map
// element, and records what the page does so a test can read it back from
// StandIn.Summary().
(function () {
  "use strict";

  var calls = [];
  var maps = [];

  function TLngLat(lng, lat) {
    this.lngArg = lng;
    this.latArg = lat;
    this.lng = Number(lng);
    this.lat = Number(lat);
  }
  TLngLat.prototype.getLng = function () { return this.lng; };
  TLngLat.prototype.getLat = function () { return this.lat; };

  function TNavigationControl(options) {
    options = options || {};
    this.kind = "navigation";
    this.anchor = options.anchor;
    this.type = options.type;
  }

  function TScaleControl() {
    this.kind = "scale";
  }

  function TPolyline(options) {
    options = options || {};
    this.kind = "polyline";
    this.strokeColor = options.strokeColor;
    this.strokeWeight = options.strokeWeight;
    this.strokeOpacity = options.strokeOpacity;
    this.points = [];
  }
  TPolyline.prototype.setLngLats = function (points) {
    calls.push("setLngLats");
    this.points = points.map(function (p) { return { lng: p.lng, lat: p.lat }; });
  };
  TPolyline.prototype.setStrokeColor = function (color) {
    calls.push("setStrokeColor");
    this.strokeColor = color;
  };

  var SVG = "http://www.w3.org/2000/svg";

  function TMap(id) {
    var element = document.getElementById(id);
    if (!element) throw new Error("no element " + id);
    calls.push("TMap:" + id);
    this.id = id;
    this.element = element;
    this.center = null;
    this.zoom = null;
    this.enabled = [];
    this.controls = [];
    this.overlays = [];
    // The map draws over the placeholder, as the real one does.
    element.textContent = "";
    this.svg = document.createElementNS(SVG, "svg");
    this.svg.setAttribute("width", "100%");
    this.svg.setAttribute("height", "100%");
    this.svg.style.display = "block";
    this.svg.style.background = "#e8eef2";
    element.appendChild(this.svg);
    maps.push(this);
  }
  function enabler(name) {
    return function () { calls.push(name); this.enabled.push(name); };
  }
  TMap.prototype.enableDrag = enabler("enableDrag");
  TMap.prototype.enableHandleMouseScroll = enabler("enableHandleMouseScroll");
  TMap.prototype.enableDoubleClickZoom = enabler("enableDoubleClickZoom");
  TMap.prototype.enableHandleKeyboard = enabler("enableHandleKeyboard");
  TMap.prototype.centerAndZoom = function (point, zoom) {
    calls.push("centerAndZoom");
    this.center = point;
    this.zoom = zoom;
    this.draw();
  };
  TMap.prototype.setCenter = function (point) {
    calls.push("setCenter");
    this.center = point;
    this.draw();
  };
  TMap.prototype.addControl = function (control) {
    calls.push("addControl:" + control.kind);
    this.controls.push(control);
    this.draw();
  };
  TMap.prototype.addOverLay = function (overlay) {
    calls.push("addOverLay:" + overlay.kind);
    if (this.overlays.indexOf(overlay) < 0) this.overlays.push(overlay);
    this.draw();
  };
  TMap.prototype.removeOverLay = function (overlay) {
    calls.push("removeOverLay:" + overlay.kind);
    var at = this.overlays.indexOf(overlay);
    if (at >= 0) this.overlays.splice(at, 1);
    this.draw();
  };

  // Web Mercator pixels at the map's zoom, relative to its centre.
  TMap.prototype.project = function (p, width, height) {
    var scale = 256 * Math.pow(2, this.zoom);
    function x(lng) { return (lng + 180) / 360 * scale; }
    function y(lat) {
      var s = Math.sin(lat * Math.PI / 180);
      return (0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI)) * scale;
    }
    return [width / 2 + x(p.lng) - x(this.center.lng), height / 2 + y(p.lat) - y(this.center.lat)];
  };

  function node(parent, name, attributes, text) {
    var n = document.createElementNS(SVG, name);
    for (var k in attributes) n.setAttribute(k, attributes[k]);
    if (text !== undefined) n.textContent = text;
    parent.appendChild(n);
    return n;
  }

  // Like a real map, the drawing follows on the next frame, once per frame.
  TMap.prototype.draw = function () {
    if (this.drawPending) return;
    this.drawPending = true;
    var map = this;
    setTimeout(function () { map.drawPending = false; map.render(); }, 0);
  };

  TMap.prototype.render = function () {
    if (!this.center || this.zoom === null) return;
    var svg = this.svg;
    var width = this.element.clientWidth || 600;
    var height = this.element.clientHeight || 400;
    svg.textContent = "";
    for (var gx = 0; gx < width; gx += 64) node(svg, "line", { x1: gx, y1: 0, x2: gx, y2: height, stroke: "#cfd8dc" });
    for (var gy = 0; gy < height; gy += 64) node(svg, "line", { x1: 0, y1: gy, x2: width, y2: gy, stroke: "#cfd8dc" });
    var map = this;
    this.overlays.forEach(function (o) {
      if (o.kind !== "polyline" || !o.points.length) return;
      var pts = o.points.map(function (p) { return map.project(p, width, height).join(","); });
      if (pts.length === 1) pts.push(pts[0]);
      node(svg, "polyline", {
        points: pts.join(" "), fill: "none", stroke: o.strokeColor, "stroke-width": o.strokeWeight,
        "stroke-opacity": o.strokeOpacity, "stroke-linecap": "round", "stroke-linejoin": "round"
      });
    });
    this.controls.forEach(function (c) {
      if (c.kind === "navigation") {
        node(svg, "rect", { x: 10, y: 10, width: 28, height: 120, rx: 4, fill: "#ffffff", stroke: "#90a4ae" });
        node(svg, "text", { x: 18, y: 32, "font-size": 18, fill: "#455a64" }, "+");
        node(svg, "text", { x: 19, y: 122, "font-size": 18, fill: "#455a64" }, "\u2212");
      } else if (c.kind === "scale") {
        node(svg, "line", { x1: 12, y1: height - 14, x2: 112, y2: height - 14, stroke: "#263238", "stroke-width": 2 });
        node(svg, "text", { x: 12, y: height - 20, "font-size": 11, fill: "#263238" }, "50 m");
      }
    });
    node(svg, "text", { x: width - 8, y: height - 8, "font-size": 11, fill: "#78909c", "text-anchor": "end" },
         "map stand-in  " + this.center.lng.toFixed(6) + ", " + this.center.lat.toFixed(6) + "  zoom " + this.zoom);
  };

  window.TLngLat = TLngLat;
  window.TMap = TMap;
  window.TPolyline = TPolyline;
  window.TNavigationControl = TNavigationControl;
  window.TScaleControl = TScaleControl;

  function pointOf(p) { return p ? { lng: p.lng, lat: p.lat } : null; }

  window.StandIn = {
    // What the page has done so far, as plain data.
    Summary: function () {
      return JSON.stringify({
        calls: calls,
        maps: maps.map(function (m) {
          return {
            id: m.id,
            center: pointOf(m.center),
            zoom: m.zoom,
            enabled: m.enabled,
            controls: m.controls.map(function (c) { return { kind: c.kind, anchor: c.anchor, type: c.type }; }),
            overlays: m.overlays.map(function (o) {
              return { kind: o.kind, strokeColor: o.strokeColor, strokeWeight: o.strokeWeight,
                       strokeOpacity: o.strokeOpacity, points: o.points };
            })
          };
        })
      });
    },
    // Test hooks the bridge can call.
    received: [],
    Record: function () {
      window.StandIn.received.push(Array.prototype.slice.call(arguments));
      return "a value the bridge discards";
    },
    Throw: function () { throw new Error("thrown on purpose"); }
  };
  window.StandIn_Record = window.StandIn.Record;
  window.StandIn_Throw = window.StandIn.Throw;
})();
