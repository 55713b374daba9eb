"""Reads a DXF file with ezdxf and prints what the export tests check, as JSON."""
import json
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print(json.dumps({
    "version": doc.dxfversion,
    "audit_errors": [str(e.message) for e in auditor.errors],
    "linetypes": {lt.dxf.name: lt.dxf.description for lt in doc.linetypes},
    "layers": {layer.dxf.name: layer.dxf.color for layer in doc.layers},
    "styles": [s.dxf.name for s in doc.styles],
    "appids": [a.dxf.name for a in doc.appids],
    "block_records": [br.dxf.name for br in doc.block_records],
    "blocks": [b.name for b in doc.blocks],
    "lines": [[*e.dxf.start, *e.dxf.end] for e in doc.modelspace() if e.dxftype() == "LINE"],
    "line_layers": sorted({e.dxf.layer for e in doc.modelspace() if e.dxftype() == "LINE"}),
    "entities": [e.dxftype() for e in doc.modelspace()],
}))
