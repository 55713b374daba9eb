var OfflineMap = null;
(function () {
  // Everything the page shows of the record comes from this one object.
  var page = JSON.parse(document.querySelector('meta[name="quenth-page-data"]').content);
  document.getElementById('OfflineMark').textContent = page.mark;
  document.getElementById('OfflineNote').textContent = page.note;
  if (typeof L !== 'object') return;
  // A base map's tiles stop at its own deepest zoom, but a field is a dot
  // there: the map goes on to a field's zoom with the deepest tiles enlarged.
  var deepest = Math.max(page.maxZoom + 2, 19);
  var map = L.map('OfflineMap', {minZoom: page.minZoom, maxZoom: deepest, zoomControl: true});
  map.attributionControl.setPrefix(false);
  var tileOptions = {minZoom: page.minZoom, maxZoom: deepest, maxNativeZoom: page.maxZoom,
                     attribution: page.attribution.replace(/&/g, '&amp;').replace(/</g, '&lt;')};
  if (page.bounds) tileOptions.bounds = L.latLngBounds([page.bounds[1], page.bounds[0]],
                                                       [page.bounds[3], page.bounds[2]]);
  L.tileLayer(page.tiles, tileOptions).addTo(map);
  var shape = L.geoJSON(page.record, {
    style: {color: '#e0301e', weight: 3, opacity: 0.9, fillColor: '#e0301e', fillOpacity: 0.25},
    pointToLayer: function (feature, at) {
      return L.circleMarker(at, {radius: 7, color: '#ffffff', weight: 2, fillColor: '#e0301e', fillOpacity: 1});
    }
  }).addTo(map);
  var extent = shape.getBounds();
  var isPoint = page.record.geometry.type === 'Point';
  if (extent.isValid()) map.fitBounds(extent, {padding: [24, 24], maxZoom: isPoint ? 17 : 18});
  else map.setView([39.915, 116.404], page.minZoom);
  OfflineMap = {map: map, shape: shape};
})();
